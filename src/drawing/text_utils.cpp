/*
 * String helpers: replace every occurrence of a text, split on a set of delimiter characters, and
 * sum an array of doubles.
 */
#include "drawing/text_utils.h"

namespace VXUtils {

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern would match at every position and never end the loop, so the text is returned
  // unchanged.
  if (from.empty()) return text;
  std::string result = text;
  std::string::size_type pos = 0;
  while ((pos = result.find(from, pos)) != std::string::npos) {
    result.replace(pos, from.size(), to);
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" to "aa" on "aa" gives "aaaa".
    pos += to.size();
  }
  return result;
}

// Runs of delimiters collapse, and leading or trailing delimiters make no empty pieces: ",a,,b,"
// with "," gives {"a","b"}. Text that is empty or all delimiters gives an empty vector.
std::vector<std::string> Split(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> pieces;
  std::string::size_type start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const std::string::size_type end = text.find_first_of(delimiters, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = text.find_first_not_of(delimiters, end);
  }
  return pieces;
}

double Sum(const double* values, int count) {
  double sum = 0.0;
  if (values == nullptr) return sum;
  // A count of zero or less gives 0.
  for (int i = 0; i < count; ++i) sum += values[i];
  return sum;
}

}  // namespace VXUtils

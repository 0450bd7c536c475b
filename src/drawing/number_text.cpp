/*
 * Converts numbers to text and back. Single values go through string streams and throw on
 * unreadable text. Lists of doubles are space-separated, which is the form the matrix text
 * functions parse and write.
 */
#include "drawing/number_text.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "drawing/text_utils.h"

namespace VXUtils {

double DegToRad(double degrees) { return degrees * kPi / 180.0; }
double RadToDeg(double radians) { return radians * 180.0 / kPi; }

namespace {

// With failbit as an exception, text that has no number at its start throws std::ios_base::failure
// instead of returning 0. Text after a leading number is ignored: "12abc" gives 12, while "" and
// "abc" throw.
template <typename T>
T Extract(const std::string& text) {
  std::istringstream stream(text);
  stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
  T value{};
  stream >> value;
  return value;
}

// Default stream formatting: a double keeps six significant digits, so 3.14159265 becomes
// "3.14159".
template <typename T>
std::string Insert(T value) {
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

}  // namespace

int TextToInt(const std::string& text) { return Extract<int>(text); }
double TextToDouble(const std::string& text) { return Extract<double>(text); }

std::string IntToText(int value) { return Insert(value); }
std::string UIntToText(unsigned value) { return Insert(value); }
std::string DoubleToText(double value) { return Insert(value); }

// Negative results tell the argument errors apart. Split collapses runs of spaces, so "1  2"
// stores two values. atof turns a piece that is not a number into 0. Pieces beyond max are
// ignored.
int ParseDoubles(const char* text, double* values, int max) {
  if (text == nullptr) return -1;
  if (values == nullptr) return -2;
  if (max <= 0) return -3;
  int stored = 0;
  for (const std::string& piece : Split(text, " ")) {
    if (stored >= max) break;
    values[stored++] = std::atof(piece.c_str());
  }
  return stored;
}

std::string FormatDoubles(const double* values, int count, int precision) {
  std::string text;
  if (values == nullptr) return text;
  for (int i = 0; i < count; ++i) {
    // The first call only measures the text. The piece gets one extra character for snprintf's
    // terminating zero, and resize drops that zero again. For example, {1.5, 2} with precision 2
    // gives "1.50 2.00".
    const int needed = std::snprintf(nullptr, 0, "%.*f", precision, values[i]);
    // A value that cannot be formatted is left out, separator and all.
    if (needed < 0) continue;
    std::string piece(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(&piece[0], piece.size(), "%.*f", precision, values[i]);
    piece.resize(static_cast<std::size_t>(needed));
    if (i > 0) text += ' ';
    text += piece;
  }
  return text;
}

}  // namespace VXUtils

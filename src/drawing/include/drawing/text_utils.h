// Small text helpers used across the host link.
#pragma once

#include <string>
#include <vector>

namespace VXUtils {

// Every occurrence of `from` replaced by `to`, scanning left to right and going on after each inserted `to`
// (so replacing "a" by "aa" doubles every letter instead of looping). An empty `from` changes nothing.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// The maximal runs of characters that are not among `delimiters`, in order; never an empty piece.
std::vector<std::string> Split(const std::string& text, const std::string& delimiters);

// Sum of the first `count` values (0 for none or a null array).
double Sum(const double* values, int count);

}  // namespace VXUtils

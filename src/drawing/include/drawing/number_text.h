// Conversions between numbers and text, and angle units.
#pragma once

#include <string>

namespace VXUtils {

inline constexpr double kPi = 3.141592653589793;

double DegToRad(double degrees);
double RadToDeg(double radians);

// Stream extraction; a text that does not start with a number raises std::ios_base::failure.
int TextToInt(const std::string& text);
double TextToDouble(const std::string& text);

// Stream insertion; doubles in the stream's default format (six significant digits).
std::string IntToText(int value);
std::string UIntToText(unsigned value);
std::string DoubleToText(double value);

// Splits `text` at blanks and stores at most `max` pieces, each read with atof, into `values`.
// Returns how many were stored; -1 for a null text, -2 for null values, -3 for max <= 0.
int ParseDoubles(const char* text, double* values, int max);

// Each value with "%.*f" at `precision`, separated by single blanks; "" for null values.
std::string FormatDoubles(const double* values, int count, int precision);

}  // namespace VXUtils

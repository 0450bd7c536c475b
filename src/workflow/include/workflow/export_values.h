// Numbers and texts of the configurator export as the device record stores them.
#pragma once

#include <cstdint>
#include <string>

#include "xml/element.h"

namespace export_values {

// The leading decimal integer of a text: white space skipped, an optional sign, digits; reading stops at the
// first other character; 0 when the text does not begin with a number (values beyond 64 bits are clamped).
std::int64_t ReadInteger(const std::string& text);
// The leading decimal number ("." as decimal point, optional exponent) as a 32-bit float; 0 when none.
float ReadDecimal(const std::string& text);

// The required child's text read as a number: a missing child or text raises the XML layer's error.
std::int64_t ChildInteger(const xml::Element& parent, const char* name);
float ChildDecimal(const xml::Element& parent, const char* name);

// The lower bound of "Dpmin": below 0.001 with "Dpmax" at most 20 it becomes 0.1, else below 1.0 it becomes 1.0.
float BoundDpmin(float dpmin, float dpmax);

// The QModel record key: the first 30 characters, a to z in capitals.
std::string QModelKey(const std::string& id);

// "name=text" for every child with a non-empty text, joined by ";".
std::string ParameterText(const xml::Element& parameters);

// Little-endian packing of record values.
void AppendInt16(std::string& bytes, std::int64_t value);  // the low 16 bits
void AppendByte(std::string& bytes, std::int64_t value);   // the low 8 bits
void AppendFloat(std::string& bytes, float value);

}  // namespace export_values

// Turns a stored attribute value into readable text: texts as text, the silencer's binary attributes
// (dimension block, pressure-drop curves, sound arrays, shapes) as numbers, anything else as hex bytes.
#pragma once

#include <string>

#include "qbase/dictionary.h"
#include "qbase/record.h"

namespace qbase {

// definition may be null (no dictionary at hand): then the silencer layouts are assumed by number and
// other values are shown as text when every byte is printable.
std::string FormatAttribute(int number, const AttributeValue& value, const AttributeDefinition* definition);

}  // namespace qbase

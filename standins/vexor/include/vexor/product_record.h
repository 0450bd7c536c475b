// The product data a project keeps for each product added from a product database: a "Record" node under the
// project's product with one "Attribute" per attribute of the database record (its Number, its element Count
// and its Bytes as hexadecimal text). The project so holds the product itself and never depends on the file
// it was taken from, which its writer may overwrite or remove.
#pragma once

#include <string>

#include "vexor/model.h"

namespace vexor {

inline constexpr const char* kRecordNode = "Record";
// The product database's attribute that holds a product's code (text).
inline constexpr int kProductCodeAttribute = 1562;

void AppendRecordAttribute(Node& record, int number, int count, const std::string& bytes);
// The bytes of attribute `number`; false when the record has none (or its text is not hexadecimal).
bool RecordAttributeBytes(const Node& record, int number, std::string* bytes);
// A text attribute in UTF-8 (records hold texts in the ANSI code page); "" when absent.
std::string RecordText(const Node& record, int number);

}  // namespace vexor

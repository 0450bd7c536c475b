// A product-database record as it lives in memory: its class symbol, its key and its attribute values.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qbase {

struct AttributeValue {
  std::int32_t count = 0;  // number of elements
  std::string bytes;       // count times the element size, exactly as given
};

struct Record {
  std::string classSymbol;
  std::string key;
  std::map<int, AttributeValue> attributes;  // by attribute number, ascending
};

}  // namespace qbase

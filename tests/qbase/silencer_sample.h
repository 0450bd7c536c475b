// A complete silencer record as the device import writes it: every attribute kind with its exact bytes
// (texts, 16-bit integers, the 22-byte dimension block, curves and sound arrays), in writing order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qbase/qbase640.h"

namespace qbase_test {

struct SampleAttribute {
  std::int16_t number;
  std::int16_t count;
  std::string bytes;
};

// The attributes of silencer number `variant` (variants differ in their texts and values).
std::vector<SampleAttribute> SilencerAttributes(int variant);

// Writes them into a record through the C API, in order.
void InsertAttributes(QBHANDLE database, QBRECORD* record, const std::vector<SampleAttribute>& attributes);

// Little-endian building blocks.
std::string Int16Bytes(std::int16_t value);
std::string FloatBytes(float value);

}  // namespace qbase_test

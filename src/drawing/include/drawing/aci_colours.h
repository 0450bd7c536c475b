// The host's 256 indexed colours as RGB values and back.
#pragma once

#include <cstdint>

namespace VXUtils {

// A COLORREF value: red in the low byte, then green, then blue.
using ColorRef = std::uint32_t;

// The colour of index 0..256; 0xFFFFFF outside that range. 0 and 7 give black, 8 and 9 the host's dark and
// light grey (0x808080, 0xC0C0C0), 256 (by layer) white.
ColorRef AciToRgb(int index);

// The index whose colour is nearest (least sum of squared channel differences); greys search only the grey
// indexes 250..255. Black and white give 7.
int RgbToAci(ColorRef colour);

}  // namespace VXUtils

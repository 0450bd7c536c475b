#include "drawing/aci_colours.h"

#include <gtest/gtest.h>

namespace {

using VXUtils::AciToRgb;
using VXUtils::RgbToAci;

TEST(AciToRgbTest, FixedAndComputedIndexes) {
  const struct {
    int index;
    VXUtils::ColorRef rgb;
  } cases[] = {
      {1, 0x0000FF},   {2, 0x00FFFF},   {3, 0x00FF00}, {4, 0xFFFF00}, {5, 0xFF0000}, {6, 0xFF00FF},
      {0, 0x000000},   {7, 0x000000},   {8, 0x808080}, {9, 0xC0C0C0}, {256, 0xFFFFFF},
      {-1, 0xFFFFFF},  {257, 0xFFFFFF},                // outside the table
      {10, 0x0000FF},                                  // sector 0, fraction 0: pure red
      {30, 0x007FFF},                                  // hue 2: red with half green
      {11, 0x7F7FFF},                                  // odd: half saturation
      {12, 0x0000A5},                                  // intensity 0.65
      {250, 0x545454}, {255, 0xFFFFFF},                // greys
  };
  for (const auto& c : cases) EXPECT_EQ(AciToRgb(c.index), c.rgb) << "index " << c.index;
}

TEST(RgbToAciTest, BlackAndWhiteGiveSeven) {
  EXPECT_EQ(RgbToAci(0x000000), 7);
  EXPECT_EQ(RgbToAci(0xFFFFFF), 7);
}

TEST(RgbToAciTest, EveryTableColourIsFoundExactly) {
  // 7 to 9 are excluded: black is special, and 8 and 9 are greys, which search only 250..255.
  for (int index = 1; index <= 254; ++index) {
    if (index >= 7 && index <= 9) continue;
    const VXUtils::ColorRef colour = AciToRgb(index);
    EXPECT_EQ(AciToRgb(RgbToAci(colour)), colour) << "index " << index;
  }
  EXPECT_EQ(RgbToAci(0x0000FF), 1);  // equal colours: the lower index wins
}

TEST(RgbToAciTest, NearestColourAndTheFallbackWhenNothingIsClose) {
  EXPECT_EQ(RgbToAci(0x0101FE), 1);
  EXPECT_EQ(RgbToAci(0x5A5A5A), 250);  // grey near 0x545454
  // Nothing within a distance of 10000 among the greys: the first grey searched.
  EXPECT_EQ(RgbToAci(0x101010), 250);
}

}  // namespace

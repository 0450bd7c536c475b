/*
 * Maps the host's indexed colours (0..256) to COLORREF values and back: AciToRgb builds most
 * colours from a hue and shade formula, with fixed values for the low indexes and 256, and
 * RgbToAci searches AciToRgb's results for the closest match.
 */
#include "drawing/aci_colours.h"

#include <cmath>

namespace VXUtils {

namespace {

// Returned for any index below 0 or above 256.
constexpr ColorRef kOutOfRange = 0xFFFFFF;

ColorRef MakeRgb(double red, double green, double blue, double intensity) {
  const auto channel = [intensity](double c) {
    // Each channel is scaled to 0..255 and rounded down, then masked to one byte so an intensity
    // above 1 cannot carry into the next channel.
    return static_cast<ColorRef>(std::floor(c * intensity * 255.0)) & 0xFFu;
  };
  return channel(red) | (channel(green) << 8) | (channel(blue) << 16);
}

int Red(ColorRef c) { return static_cast<int>(c & 0xFF); }
int Green(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace

ColorRef AciToRgb(int index) {
  if (index < 0 || index > 256) return kOutOfRange;
  switch (index) {
    case 0: case 7: return 0x000000;
    case 1: return 0x0000FF;
    case 2: return 0x00FFFF;
    case 3: return 0x00FF00;
    case 4: return 0xFFFF00;
    case 5: return 0xFF0000;
    case 6: return 0xFF00FF;
    case 8: return 0x808080;
    case 9: return 0xC0C0C0;
    case 256: return 0xFFFFFF;
    default: break;
  }
  // Indexes 250..255 are greys rising in even steps: 250 gives floor(0.33 * 255) = 84 per channel
  // (0x545454), and 255 gives intensity 0.33 + 5 * 0.134 = 1.0, so 0xFFFFFF.
  if (index >= 250) return MakeRgb(1.0, 1.0, 1.0, 0.33 + (index - 250) * 0.134);

  static const double kIntensity[] = {1.0, 0.65, 0.5, 0.3, 0.15};
  // Indexes 10..249 come in groups of ten per hue, 24 hues, so t runs 0..5.75. Sector picks the
  // pair of primaries to blend and f the position between them. The last digit picks the intensity
  // (0-1 full, 8-9 darkest), and odd digits halve the saturation. Example: 21 gives hue 1, t 0.25,
  // sector 0, f 0.25, s 0.5, so (1, 0.625, 0.5), which is 0x7F9FFF.
  const int hue = (index - 10) / 10;
  const double t = hue / 4.0;
  const int sector = static_cast<int>(t);
  const double f = t - sector;
  const double intensity = kIntensity[(index % 10) / 2];
  const double s = (index % 2 == 1) ? 0.5 : 1.0;
  const double e = 1.0 - s;
  switch (sector) {
    case 0: return MakeRgb(1.0, 1.0 - s * (1.0 - f), e, intensity);
    case 1: return MakeRgb(1.0 - s * f, 1.0, e, intensity);
    case 2: return MakeRgb(e, 1.0, 1.0 - s * (1.0 - f), intensity);
    case 3: return MakeRgb(e, 1.0 - s * f, 1.0, intensity);
    case 4: return MakeRgb(1.0 - s * (1.0 - f), e, 1.0, intensity);
    default: return MakeRgb(1.0, e, 1.0 - s * f, intensity);
  }
}

int RgbToAci(ColorRef colour) {
  // Only the low three bytes are compared, so a pure black with any high byte still maps to 7.
  if ((colour & 0xFFFFFF) == 0) return 7;
  const bool grey = Red(colour) == Green(colour) && Green(colour) == Blue(colour);
  const int first = grey ? 250 : 1;
  int best = first;
  // If no candidate comes closer than this squared distance, the first index searched (1, or 250
  // for greys) is returned.
  long bestDistance = 10000;
  for (int index = first; index <= 255; ++index) {
    const ColorRef candidate = AciToRgb(index);
    const long dr = Red(colour) - Red(candidate);
    const long dg = Green(colour) - Green(candidate);
    const long db = Blue(colour) - Blue(candidate);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
      if (distance == 0) break;
    }
  }
  // Index 255, the full white grey, is reported as 7.
  return best == 255 ? 7 : best;
}

}  // namespace VXUtils

#include "browser/dialog_layout.h"

namespace browser {
namespace {

// The dialog template, in dialog units.
constexpr int kDialogWidth = 435, kDialogHeight = 382;
constexpr int kExportX = 4, kExportY = 364;
constexpr int kCancelX = 369, kCancelY = 364;
constexpr int kButtonWidth = 62, kButtonHeight = 14;
constexpr int kBrowserX = 4, kBrowserY = 5, kBrowserWidth = 427, kBrowserHeight = 354;

// Offsets the dialog keeps on a size change, in pixels.
constexpr int kButtonLeft = 6, kButtonFromBottom = 29, kCancelFromRight = 99;
constexpr int kBrowserWidthMargin = 12, kBrowserHeightMargin = 46;

// value * numerator / denominator rounded to nearest, halves away from zero (positive operands here).
int MulDivRound(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

PixelRect MapRect(int x, int y, int width, int height, DialogBaseUnits base) {
  return {DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base), DialogUnitsToPixelsX(width, base),
          DialogUnitsToPixelsY(height, base)};
}

}  // namespace

int DialogUnitsToPixelsX(int units, DialogBaseUnits base) { return MulDivRound(units, base.x, 4); }
int DialogUnitsToPixelsY(int units, DialogBaseUnits base) { return MulDivRound(units, base.y, 8); }

BrowserDialogTemplate MapBrowserDialogTemplate(DialogBaseUnits base) {
  BrowserDialogTemplate t;
  t.clientWidth = DialogUnitsToPixelsX(kDialogWidth, base);
  t.clientHeight = DialogUnitsToPixelsY(kDialogHeight, base);
  t.exportButton = MapRect(kExportX, kExportY, kButtonWidth, kButtonHeight, base);
  t.cancelButton = MapRect(kCancelX, kCancelY, kButtonWidth, kButtonHeight, base);
  t.browserArea = MapRect(kBrowserX, kBrowserY, kBrowserWidth, kBrowserHeight, base);
  return t;
}

BrowserDialogLayout LayoutBrowserDialog(int clientWidth, int clientHeight, DialogBaseUnits base) {
  const BrowserDialogTemplate t = MapBrowserDialogTemplate(base);
  BrowserDialogLayout layout;
  layout.exportButton = {kButtonLeft, clientHeight - kButtonFromBottom, t.exportButton.width, t.exportButton.height};
  layout.cancelButton = {clientWidth - kCancelFromRight, clientHeight - kButtonFromBottom, t.cancelButton.width,
                         t.cancelButton.height};
  layout.browserArea = {t.browserArea.x, t.browserArea.y, clientWidth - kBrowserWidthMargin,
                        clientHeight - kBrowserHeightMargin};
  return layout;
}

}  // namespace browser

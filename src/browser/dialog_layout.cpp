#include "browser/dialog_layout.h"

namespace browser {
namespace {

// The dialog template, in dialog units.
constexpr int kDialogWidth = 435, kDialogHeight = 382;
constexpr int kExportX = 4, kExportY = 364;
constexpr int kCancelX = 369, kCancelY = 364;
constexpr int kButtonWidth = 62, kButtonHeight = 14;
constexpr int kBrowserX = 4, kBrowserY = 5, kBrowserWidth = 427, kBrowserHeight = 354;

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
  // Each part keeps the template's distances to the right and bottom edges, in the font's pixels: with the
  // default base units that is Export at (6, H - 29), Cancel at (W - 99, H - 29) and the browser area
  // W - 12 by H - 46; a larger font or a finer screen moves them as the dialog units do.
  const int buttonFromBottom = t.clientHeight - t.exportButton.y;
  const int cancelFromRight = t.clientWidth - t.cancelButton.x;
  const int browserWidthMargin = t.clientWidth - t.browserArea.width;
  const int browserHeightMargin = t.clientHeight - t.browserArea.height;
  BrowserDialogLayout layout;
  layout.exportButton = {t.exportButton.x, clientHeight - buttonFromBottom, t.exportButton.width,
                         t.exportButton.height};
  layout.cancelButton = {clientWidth - cancelFromRight, clientHeight - buttonFromBottom, t.cancelButton.width,
                         t.cancelButton.height};
  layout.browserArea = {t.browserArea.x, t.browserArea.y, clientWidth - browserWidthMargin,
                        clientHeight - browserHeightMargin};
  return layout;
}

}  // namespace browser

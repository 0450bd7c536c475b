// Where the browser dialog's parts go, in pixels of its client area.
//
// The dialog is designed in dialog units (435 x 382) with the 8-point shell font; its pixels come from that
// font's base units at 96 dots per inch, 6 pixels wide and 13 high, as the platform maps dialog units: x * 6 / 4
// and y * 13 / 8, rounded to the nearest pixel.
#pragma once

namespace browser {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};

struct DialogBaseUnits {
  int x = 6;   // average character width of the dialog font, pixels
  int y = 13;  // character height of the dialog font, pixels
};

// Dialog units to pixels (rounded to nearest, halves away from zero).
int DialogUnitsToPixelsX(int units, DialogBaseUnits base = {});
int DialogUnitsToPixelsY(int units, DialogBaseUnits base = {});

// The template's rectangles in pixels.
struct BrowserDialogTemplate {
  int clientWidth = 0;
  int clientHeight = 0;
  PixelRect exportButton;
  PixelRect cancelButton;
  PixelRect browserArea;
};
BrowserDialogTemplate MapBrowserDialogTemplate(DialogBaseUnits base = {});

// After every size change: the buttons keep the template's size and their distances to the bottom edge (and
// Cancel to the right edge); the browser area keeps its place and its margins. With the default base units
// that is Export at (6, H - 29), Cancel at (W - 99, H - 29) and the browser area W - 12 by H - 46; other base
// units (another dialog font, a screen of higher resolution) scale the distances as dialog units scale, so
// Cancel never leaves the window when its width grows. No clamping: a client area too small for the parts
// gives overlapping or empty rectangles, which the window keeps from happening with its minimum size.
struct BrowserDialogLayout {
  PixelRect exportButton;
  PixelRect cancelButton;
  PixelRect browserArea;
};
BrowserDialogLayout LayoutBrowserDialog(int clientWidth, int clientHeight, DialogBaseUnits base = {});

}  // namespace browser

#include "browser/dialog_layout.h"

#include <gtest/gtest.h>

namespace browser {
namespace {

TEST(DialogLayoutTest, TemplateInPixels) {
  const BrowserDialogTemplate t = MapBrowserDialogTemplate();
  EXPECT_EQ(t.clientWidth, 653);   // 435 * 6 / 4 = 652.5
  EXPECT_EQ(t.clientHeight, 621);  // 382 * 13 / 8 = 620.75
  EXPECT_EQ(t.exportButton, (PixelRect{6, 592, 93, 23}));
  EXPECT_EQ(t.cancelButton, (PixelRect{554, 592, 93, 23}));
  EXPECT_EQ(t.browserArea, (PixelRect{6, 8, 641, 575}));
}

// At the template's own size, the rule applied on every size change puts each part where the template has it:
// the offsets of the rule and the base units agree.
TEST(DialogLayoutTest, SizeChangeRuleKeepsTheTemplateAtItsOwnSize) {
  const BrowserDialogTemplate t = MapBrowserDialogTemplate();
  const BrowserDialogLayout layout = LayoutBrowserDialog(t.clientWidth, t.clientHeight);
  EXPECT_EQ(layout.exportButton, t.exportButton);
  EXPECT_EQ(layout.cancelButton, t.cancelButton);
  EXPECT_EQ(layout.browserArea, t.browserArea);
}

TEST(DialogLayoutTest, PartsFollowTheClientArea) {
  struct Case {
    int width, height;
    PixelRect exportButton, cancelButton, browserArea;
  };
  const Case cases[] = {
      {500, 300, {6, 271, 93, 23}, {401, 271, 93, 23}, {6, 8, 488, 254}},
      {1280, 1000, {6, 971, 93, 23}, {1181, 971, 93, 23}, {6, 8, 1268, 954}},
      {200, 60, {6, 31, 93, 23}, {101, 31, 93, 23}, {6, 8, 188, 14}},
  };
  for (const Case& c : cases) {
    const BrowserDialogLayout layout = LayoutBrowserDialog(c.width, c.height);
    EXPECT_EQ(layout.exportButton, c.exportButton) << c.width << "x" << c.height;
    EXPECT_EQ(layout.cancelButton, c.cancelButton) << c.width << "x" << c.height;
    EXPECT_EQ(layout.browserArea, c.browserArea) << c.width << "x" << c.height;
  }
}

// Another dialog font (7 pixels wide, as the shell font maps on some systems) or a finer screen: the parts keep
// the template's distances to the edges in that font's pixels, so a wider Cancel still ends where the
// template ends it, inside the window.
TEST(DialogLayoutTest, OtherBaseUnitsScaleTheEdgeDistances) {
  const DialogBaseUnits shellFont7{7, 13};
  const BrowserDialogLayout layout = LayoutBrowserDialog(500, 300, shellFont7);
  EXPECT_EQ(layout.exportButton, (PixelRect{7, 271, 109, 23}));
  EXPECT_EQ(layout.cancelButton, (PixelRect{385, 271, 109, 23}));
  EXPECT_EQ(layout.browserArea, (PixelRect{7, 8, 486, 254}));

  for (const DialogBaseUnits base : {shellFont7, DialogBaseUnits{9, 20}, DialogBaseUnits{12, 26}}) {
    const BrowserDialogTemplate t = MapBrowserDialogTemplate(base);
    const BrowserDialogLayout atTemplateSize = LayoutBrowserDialog(t.clientWidth, t.clientHeight, base);
    EXPECT_EQ(atTemplateSize.exportButton, t.exportButton) << base.x << "x" << base.y;
    EXPECT_EQ(atTemplateSize.cancelButton, t.cancelButton) << base.x << "x" << base.y;
    EXPECT_EQ(atTemplateSize.browserArea, t.browserArea) << base.x << "x" << base.y;
    const BrowserDialogLayout wider = LayoutBrowserDialog(t.clientWidth + 100, t.clientHeight + 50, base);
    EXPECT_EQ(wider.cancelButton.x + wider.cancelButton.width, t.cancelButton.x + t.cancelButton.width + 100);
  }
}

TEST(DialogLayoutTest, DialogUnitsRoundToNearest) {
  EXPECT_EQ(DialogUnitsToPixelsX(1), 2);   // 1.5 rounds up
  EXPECT_EQ(DialogUnitsToPixelsY(5), 8);   // 8.125
  EXPECT_EQ(DialogUnitsToPixelsY(14), 23);  // 22.75
  EXPECT_EQ(DialogUnitsToPixelsX(435, {7, 16}), 761);  // 761.25 with other base units
}

}  // namespace
}  // namespace browser

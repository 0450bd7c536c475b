/*
 * Tests the texts the browser window is built from. DecodeBrowserArguments decodes the URL as ANSI
 * and the title as UTF-8, falling back to a default title. Other tests cover ProductVersionText,
 * GetModuleVersionText, WaitingPagePath and the UTF-8 helpers.
 */
#include "browser/browser_texts.h"
#include "browser/utf8_text.h"

#include <gtest/gtest.h>

namespace browser {
namespace {

TEST(BrowserTextsTest, UrlIsAnsiAndTitleIsUtf8) {
  // The same byte: a letter of the ANSI code page, but not a whole character in UTF-8.
  const BrowserTexts texts = DecodeBrowserArguments({"http://h/\xE9\x80", "\xE9 \xC3\xA9"}, L"1");
  EXPECT_EQ(texts.pageAddress, L"http://h/\u00E9\u20AC");
  // A lone 0xE9 is an incomplete UTF-8 sequence and becomes U+FFFD, while C3 A9 decodes to U+00E9.
  EXPECT_EQ(texts.windowTitle, L"\uFFFD \u00E9");
}

TEST(BrowserTextsTest, EmptyTitleBecomesTheDefaultTitle) {
  const BrowserTexts texts = DecodeBrowserArguments({"", ""}, L"2019.6.1");
  EXPECT_EQ(texts.pageAddress, L"");
  // The default title is "Select product " followed by the version, and the blank is kept even
  // when the version is empty.
  EXPECT_EQ(texts.windowTitle, L"Select product 2019.6.1");
  EXPECT_EQ(DefaultWindowTitle(L""), L"Select product ");
}

TEST(BrowserTextsTest, LongTextsAreKeptWhole) {
  const std::string url = "http://h/" + std::string(3000, 'a');
  // Neither text is cut short, even at thousands of characters.
  const BrowserTexts texts = DecodeBrowserArguments({url, std::string(2000, 't')}, L"1");
  EXPECT_EQ(texts.pageAddress.size(), url.size());
  EXPECT_EQ(texts.windowTitle.size(), 2000u);
}

TEST(BrowserTextsTest, ProductVersionLeavesOutZeroParts) {
  struct Case {
    std::uint32_t ms, ls;
    const wchar_t* text;
  };
  const Case cases[] = {
      {2019u << 16 | 6, 1u << 16 | 0, L"2019.6.1"},
      {1u << 16 | 0, 0u << 16 | 3, L"1.3"},
      {0, 0, L""},
      {0u << 16 | 5, 0, L"5"},
      {65535u << 16 | 65535, 65535u << 16 | 65535, L"65535.65535.65535.65535"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProductVersionText(c.ms, c.ls), c.text);
}

// This test program carries the product version 2019.6.1.0, read back from its file.
TEST(BrowserTextsTest, ReadsOwnVersionFromTheProgramFile) {
  // nullptr names the running program's own file.
  EXPECT_EQ(GetModuleVersionText(nullptr), L"2019.6.1");
  EXPECT_EQ(DefaultWindowTitle(GetModuleVersionText(nullptr)), L"Select product 2019.6.1");
}

TEST(BrowserTextsTest, WaitingPageIsBesideTheProgram) {
  EXPECT_EQ(WaitingPagePath("/opt/brondel/deploy/ProductBrowser_x64.exe"), "/opt/brondel/deploy/Please_wait.html");
  EXPECT_EQ(WaitingPagePath("C:\\Brondel\\ProductBrowser_x64.exe"), "C:\\Brondel\\Please_wait.html");
  EXPECT_EQ(WaitingPagePath("ProductBrowser_x64.exe"), "Please_wait.html");
}

}  // namespace
}  // namespace browser

namespace browser {
namespace {

TEST(Utf8TextTest, RoundTripsAndCountsWholeCharacters) {
  const std::wstring wide = L"Select \u00E9\u20AC \U0001D11E";
  const std::string utf8 = WideToUtf8(wide);
  EXPECT_EQ(utf8, "Select \xC3\xA9\xE2\x82\xAC \xF0\x9D\x84\x9E");
  EXPECT_EQ(Utf8ToWide(utf8), wide);
  EXPECT_EQ(WideToUtf8(L""), "");
  EXPECT_EQ(Utf8ToWide(""), L"");
  // An invalid byte becomes a single U+FFFD.
  EXPECT_EQ(Utf8ToWide("a\xFF"), L"a\uFFFD");
}

}  // namespace
}  // namespace browser

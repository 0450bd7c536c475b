/*
 * Checks AppAddressNumber against a table. "app:" is matched in any case but only at the very
 * start. Whitespace after the colon is skipped and the leading digits are read as a number modulo
 * 2^32. Missing digits give 0, and anything after the first non-digit is ignored. Other addresses
 * give no number.
 */
#include "browser/url_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace browser {
namespace {

TEST(UrlTranslationTest, AppAddressesGiveTheirNumber) {
  struct Case {
    std::wstring address;
    std::optional<std::uint32_t> number;
  };
  const Case cases[] = {
      {L"APP:  42x", 42u},
      {L"app:", 0u},
      {L"aPp:\t \t7", 7u},
      {L"app:x12", 0u},
      {L"app:-5", 0u},
      {L"app:0012", 12u},
      {L"app:4294967295", 4294967295u},
      {L"app:4294967296", 0u},   // wraps
      {L"app:4294967297", 1u},
      {L"app:99999999999", 1215752191u},  // 99999999999 mod 2^32
      {L"app: 1 2", 1u},
      {L"ap:", std::nullopt},
      {L"app", std::nullopt},
      {L"apps:1", std::nullopt},
      {L" app:1", std::nullopt},
      {L"", std::nullopt},
      {L"http://app:1/", std::nullopt},
      {L"about:blank", std::nullopt},
  };
  for (const Case& c : cases) {
    // Every address here is ASCII, so copying each wide character into a std::string keeps the
    // failure message readable.
    EXPECT_EQ(AppAddressNumber(c.address), c.number) << std::string(c.address.begin(), c.address.end());
  }
}

}  // namespace
}  // namespace browser

/*
 * Checks the GUID text forms: the 38-character brace form is printed upper case and parsed in
 * either case. Every other shape is refused and leaves the output untouched, the wide
 * StringFromGUID2 and CLSIDFromString pair round-trips, and success or failure of an HRESULT
 * follows its sign bit.
 */
#include <gtest/gtest.h>

#include "platform/com.h"

namespace {

constexpr com::GUID kDrawing{0xDD02CA85, 0x5383, 0x46CA, {0xA0, 0x96, 0x91, 0x55, 0xEB, 0x45, 0x3C, 0x17}};

TEST(Guid, PrintsBraceFormInUpperCaseAndParsesItBack) {
  EXPECT_EQ(com::GuidToString(kDrawing), "{DD02CA85-5383-46CA-A096-9155EB453C17}");
  com::GUID parsed{};
  // Lower-case hex parses to the same value, so parsing ignores the case of the digits.
  ASSERT_TRUE(com::GuidFromString("{dd02ca85-5383-46ca-a096-9155eb453c17}", &parsed));
  EXPECT_EQ(parsed, kDrawing);
  EXPECT_EQ(com::GuidToString(com::GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, RejectsAnythingButTheBraceForm) {
  const char* bad[] = {
      "",
      "DD02CA85-5383-46CA-A096-9155EB453C17",     // no braces
      "{DD02CA85-5383-46CA-A096-9155EB453C17",    // no closing brace
      "{DD02CA85-5383-46CA-A0969155EB453C17}",    // missing dash
      "{DD02CA85-5383-46CA-A096-9155EB453C1G}",   // not hexadecimal
      "{DD02CA85-5383-46CA-A096-9155EB453C17} ",  // trailing blank
      "{DD02CA8-55383-46CA-A096-9155EB453C17}",   // dash in the wrong place
  };
  for (const char* text : bad) {
    // Preset to a known non-zero GUID, so that any partial write made before the refusal would
    // show in the comparison.
    com::GUID g = kDrawing;
    EXPECT_FALSE(com::GuidFromString(text, &g)) << text;
    EXPECT_EQ(g, kDrawing) << "left untouched on failure: " << text;
  }
}

TEST(Guid, WideFormsRoundTrip) {
  com::OLECHAR buffer[39];
  // 38 characters plus the terminator need 39 slots, and the returned count includes the
  // terminator.
  ASSERT_EQ(com::StringFromGUID2(kDrawing, buffer, 39), 39);
  com::CLSID parsed{};
  EXPECT_EQ(com::CLSIDFromString(buffer, &parsed), com::S_OK);
  EXPECT_EQ(parsed, kDrawing);
  // One slot short of the 39 needed: nothing is written and the answer is 0.
  EXPECT_EQ(com::StringFromGUID2(kDrawing, buffer, 38), 0);
  // Text that is not in brace form is refused with CO_E_CLASSSTRING.
  EXPECT_EQ(com::CLSIDFromString(OLESTR("VexoComSrv.Vexor"), &parsed), com::CO_E_CLASSSTRING);
}

TEST(Hresult, SuccessIsTheSignBit) {
  EXPECT_TRUE(com::SUCCEEDED(com::S_OK));
  // S_FALSE is non-zero but not negative, so it still counts as success.
  EXPECT_TRUE(com::SUCCEEDED(com::S_FALSE));
  EXPECT_TRUE(com::FAILED(com::E_FAIL));
  EXPECT_TRUE(com::FAILED(com::MK_E_UNAVAILABLE));
  // HRESULT is signed, so every failure code compares below zero.
  EXPECT_LT(com::E_NOINTERFACE, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "platform/com.h"

namespace {

TEST(Bstr, LengthPrefixedWithTerminatingZero) {
  com::BSTR text = com::SysAllocString(OLESTR("Vexor"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(com::SysStringLen(text), 5u);
  EXPECT_EQ(com::SysStringByteLen(text), 10u);
  EXPECT_EQ(text[5], 0);
  std::uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
  EXPECT_EQ(prefix, 10u) << "the byte length sits in the four bytes before the text";
  com::SysFreeString(text);
}

TEST(Bstr, ExplicitLengthKeepsZerosInsideAndZeroFillsWithoutSource) {
  const com::OLECHAR source[] = {u'a', 0, u'b'};
  com::BSTR text = com::SysAllocStringLen(source, 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(com::SysStringLen(text), 3u);
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(text[2], u'b');
  EXPECT_EQ(text[3], 0);
  com::SysFreeString(text);

  com::BSTR blank = com::SysAllocStringLen(nullptr, 4);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(com::SysStringLen(blank), 4u);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(blank[i], 0);
  com::SysFreeString(blank);
}

TEST(Bstr, NullIsTheEmptyText) {
  EXPECT_EQ(com::SysAllocString(nullptr), nullptr);
  EXPECT_EQ(com::SysStringLen(nullptr), 0u);
  com::SysFreeString(nullptr);  // ignored
  EXPECT_EQ(com::SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr) << "a length that cannot be counted";
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cadhost/control.h"
#include "platform/acad.h"

namespace {

TEST(HostHeap, InjectedFailuresByCount) {
  const std::size_t before = cadhost::HeapBlocksInUse();
  // The count names the call that fails; here acad_malloc is the first call and the first
  // acad_realloc the second.
  cadhost::FailHeapCall(2);
  void* first = acad::acad_malloc(16);
  ASSERT_NE(nullptr, first);
  std::memcpy(first, "0123456789abcde", 16);
  EXPECT_EQ(nullptr, acad::acad_realloc(first, 64));  // the second call fails, the block stays as it was
  EXPECT_STREQ("0123456789abcde", static_cast<const char*>(first));
  void* grown = acad::acad_realloc(first, 64);
  ASSERT_NE(nullptr, grown);
  EXPECT_STREQ("0123456789abcde", static_cast<const char*>(grown));
  // The realloc that succeeds replaces the block, so the count rises by just the one block from
  // acad_malloc.
  EXPECT_EQ(before + 1, cadhost::HeapBlocksInUse());

  // With the second argument set, the test expects the failures to go on past the first call,
  // until ClearHeapFaults.
  cadhost::FailHeapCall(1, true);
  EXPECT_EQ(nullptr, acad::acad_malloc(1));
  EXPECT_EQ(nullptr, acad::acad_malloc(1));
  cadhost::ClearHeapFaults();
  void* zero = acad::acad_malloc(0);
  EXPECT_NE(nullptr, zero);
  acad::acad_free(zero);
  acad::acad_free(grown);
  acad::acad_free(nullptr);
  EXPECT_EQ(before, cadhost::HeapBlocksInUse());
}

TEST(CommandLine, PrintsExactlyWhatWasFormattedAsUtf8) {
  cadhost::PrintCapture capture;
  // The result counts wide characters, not UTF-8 bytes: "\nGröße € x: 50%\n" is 16 characters but
  // 20 bytes.
  EXPECT_EQ(16, acad::acutPrintf(L"\n%ls: %d%%\n", L"Gr\u00F6\u00DFe \u20AC x", 50));
  EXPECT_EQ("\nGr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC x: 50%\n", capture.text());
  capture.clear();
  // 20000 characters show that long output is neither truncated nor split.
  const std::wstring longText(20000, L'z');
  EXPECT_EQ(20000, acad::acutPrintf(L"%ls", longText.c_str()));
  EXPECT_EQ(std::string(20000, 'z'), capture.text());
}

TEST(CommandLine, CaptureRestoresThePreviousSink) {
  std::string outer;
  // SetPrintSink returns the sink it replaces, so the test can restore it at the end.
  auto previous = cadhost::SetPrintSink([&](const std::string& text) { outer += text; });
  {
    cadhost::PrintCapture inner;
    acad::acutPrintf(L"inner");
    EXPECT_EQ("inner", inner.text());
  }
  acad::acutPrintf(L"outer");
  cadhost::SetPrintSink(previous);
  EXPECT_EQ("outer", outer);
}

}  // namespace

namespace {

using Kind = cadhost::ProgressMeterRecord::Kind;

TEST(StatusBar, MeterIsRecordedAndKeptWithinItsRange) {
  cadhost::ForgetProgressMeterRecords();
  EXPECT_EQ(-1, acad::acedSetStatusBarProgressMeterPos(5));  // no meter shown
  EXPECT_EQ(-1, acad::acedSetStatusBarProgressMeter(nullptr, 0, 10));
  EXPECT_EQ(-1, acad::acedSetStatusBarProgressMeter(L"backwards", 10, 0));
  // Calls that fail (no meter shown, a null label, a minimum above the maximum) leave no record,
  // so this accepted call is records[0].
  EXPECT_EQ(0, acad::acedSetStatusBarProgressMeter(L"Brondel: downloading output.qpd", 0, 100));
  EXPECT_EQ(0, acad::acedSetStatusBarProgressMeterPos(40));
  // 400 lies above the range 0 to 100 and is recorded as 100.
  EXPECT_EQ(0, acad::acedSetStatusBarProgressMeterPos(400));
  acad::acedRestoreStatusBar();
  acad::acedRestoreStatusBar();  // nothing shown: nothing recorded
  EXPECT_EQ(0, acad::acedSetStatusBarProgressMeter(L"no end", 0, 0));
  EXPECT_EQ(0, acad::acedSetStatusBarProgressMeterPos(123456));
  acad::acedRestoreStatusBar();
  const std::vector<cadhost::ProgressMeterRecord> records = cadhost::ProgressMeterRecords();
  // Seven records: set, 40, 100, restore, set "no end", 123456 and restore; the second restore and
  // the refused calls add none.
  ASSERT_EQ(7u, records.size());
  EXPECT_EQ(Kind::kSet, records[0].kind);
  EXPECT_EQ("Brondel: downloading output.qpd", records[0].label);
  EXPECT_EQ(100, records[0].maxPos);
  EXPECT_EQ(40, records[1].pos);
  EXPECT_EQ(Kind::kPosition, records[2].kind);
  EXPECT_EQ(100, records[2].pos);
  EXPECT_EQ(Kind::kRestore, records[3].kind);
  EXPECT_EQ(123456, records[5].pos);  // a meter without an end shows positions as they are
  EXPECT_EQ(Kind::kRestore, records[6].kind);
}

TEST(UserBreak, ReportedOnceAndForgottenWhenCleared) {
  const int checks = cadhost::UserBreakChecks();
  EXPECT_EQ(0, acad::acedUsrBrk());
  cadhost::RecordUserBreak();
  EXPECT_EQ(1, acad::acedUsrBrk());
  EXPECT_EQ(0, acad::acedUsrBrk());
  cadhost::RecordUserBreak();
  cadhost::ClearUserBreak();
  EXPECT_EQ(0, acad::acedUsrBrk());
  // Each of the four acedUsrBrk calls counts as a check, whatever it returns.
  EXPECT_EQ(checks + 4, cadhost::UserBreakChecks());
}

}  // namespace

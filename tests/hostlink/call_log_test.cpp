/*
 * Checks the call log of VexoComSrv and how VXComUtils uses it. Each server method builds one line
 * from its name, its arguments with the outputs as they ended, its result and the error text, and
 * getLogText gives the last line recorded. The three flags of setLogFlags decide whether that line
 * is kept, printed for failures only, or always printed. Failed COM calls give -2 and leave
 * outputs unchanged. VXComUtils gives the server's own error text when nothing was logged, and
 * VXComLogGuard restores the flags it changed.
 */
#include <functional>
#include <stdexcept>

#include "hostlink_fixture.h"
#include "hostlink/vexo_com_srv.h"

namespace {

using namespace hostlink_test;

class CallLog : public HostLinkTest {
 protected:
  // The server is made after the base fixture's set-up and released before its tear-down, so its
  // lifetime lies wholly inside the base fixture's.
  void SetUp() override {
    HostLinkTest::SetUp();
    server = std::make_unique<VexoComSrv>();
  }
  void TearDown() override {
    server.reset();
    HostLinkTest::TearDown();
  }
  std::unique_ptr<VexoComSrv> server;
};

TEST_F(CallLog, EveryMethodFormatsItsLineByteForByte) {
  vexor::SetAnswer("selectPart", "1A4");
  std::string text = "old";
  double x = 0, y = 0, z = 0, d = 0;
  // The cases run in order on one server and share state: variable 0 is sized to 2 bytes before
  // data goes in and freed near the end. Only the getPartAtt lines lack the closing line feed.
  // Binary data is logged as 'hexdata', not as its content: "ABCD" is 2 bytes, so at offset 1 it
  // overruns the 2-byte variable and fails with 7.
  struct Case {
    std::function<int(VexoComSrv&)> call;
    const char* line;
  } cases[] = {
      {[&](VexoComSrv& s) { return s.getPartAtt("1A3", "/Part/Type/ID", text); },
       "VexoComSrvImpl::getPartAtt:('1A3', '/Part/Type/ID', '68')=0 "},
      {[&](VexoComSrv& s) { return s.getPartAtt("FFF", "/Part/Type/ID", text); },
       "VexoComSrvImpl::getPartAtt:('FFF', '/Part/Type/ID', '')=2 Part 'FFF' does not exist"},
      {[&](VexoComSrv& s) { return s.getPartAttPoint("1A3", "/Part/Position/WCS", x, y, z); },
       "VexoComSrvImpl::getPartAttPoint:('1A3', '/Part/Position/WCS', 1000.000000, 2000.000000, 2700.000000)=0 \n"},
      {[&](VexoComSrv& s) { return s.getPartAttDouble("1A3", "/part/diameter", d); },
       "VexoComSrvImpl::getPartAttDouble:('1A3', '/part/diameter', 250.000000)=0 \n"},
      {[&](VexoComSrv& s) { return s.setPartAtt("1A3", "/Part/Note", "x"); },
       "VexoComSrvImpl::setPartAtt:('1A3', '/Part/Note', 'x')=0 \n"},
      {[&](VexoComSrv& s) { return s.setPartAttPoint("1A3", "/Part/Normal/WCS", 0, 0, 1); },
       "VexoComSrvImpl::setPartAttPoint:('1A3', '/Part/Normal/WCS', 0.000000, 0.000000, 1.000000)=0 \n"},
      {[&](VexoComSrv& s) { return s.setPartAttDouble("1A3", "/part/diameter", 315.5); },
       "VexoComSrvImpl::setPartAttDouble:('1A3', '/part/diameter', 315.500000)=0 \n"},
      {[&](VexoComSrv& s) {
         return s.createPart("<CreatePart><Part><Type><Define>EWAPART_CUSTOM</Define></Type></Part></CreatePart>",
                             text);
       },
       "VexoComSrvImpl::createPart:('<CreatePart><Part><Type><Define>EWAPART_CUSTOM</Define></Type></Part>"
       "</CreatePart>', '2B1')=0 \n"},
      {[&](VexoComSrv& s) { return s.selectPart("<SelectPart/>", text); },
       "VexoComSrvImpl::selectPart:('<SelectPart/>', '1A4')=0 \n"},
      {[&](VexoComSrv& s) {
         return s.createConnectionStub("<CreateConnectionStub><Function><Name>Fan</Name></Function>"
                                       "</CreateConnectionStub>",
                                       text);
       },
       "VexoComSrvImpl::createConnectionStub:('<CreateConnectionStub><Function><Name>Fan</Name></Function>"
       "</CreateConnectionStub>', '2B2')=0 \n"},
      {[&](VexoComSrv& s) { return s.setBinVariableSize(0, 2); },
       "VexoComSrvImpl::setBinVariableSize:(0, 2)=0 \n"},
      {[&](VexoComSrv& s) { return s.setBinVariableData(0, 0, "ABCD"); },
       "VexoComSrvImpl::setBinVariableData:(0, 0, 'hexdata')=0 \n"},
      {[&](VexoComSrv& s) { return s.setBinVariableData(0, 1, "ABCD"); },
       "VexoComSrvImpl::setBinVariableData:(0, 1, 'hexdata')=7 Data of 2 bytes at offset 1 does not fit binary "
       "variable 0 of 2 bytes\n"},
      {[&](VexoComSrv& s) { return s.freeBinVariable(0); }, "VexoComSrvImpl::freeBinVariable:(0)=0 \n"},
      {[&](VexoComSrv& s) { return s.manageProductData("<ManageProductData/>"); },
       "VexoComSrvImpl::manageProductData:('<ManageProductData/>')=-1 ManageProductData function '' is not "
       "supported\n"},
      {[&](VexoComSrv& s) {
         return s.movePart("<MovePart><PartList>1A3</PartList><Vector><WCS>1 0 0</WCS></Vector></MovePart>");
       },
       "VexoComSrvImpl::movePart:('<MovePart><PartList>1A3</PartList><Vector><WCS>1 0 0</WCS></Vector>"
       "</MovePart>')=0 \n"},
      {[&](VexoComSrv& s) { return s.erasePart("<ErasePart><PartList>2B0</PartList></ErasePart>"); },
       "VexoComSrvImpl::erasePart:('<ErasePart><PartList>2B0</PartList></ErasePart>')=0 \n"},
  };
  // Record alone keeps the line for getLogText but prints nothing.
  server->setLogFlags(true, false, false);
  cadhost::PrintCapture printed;
  for (const Case& c : cases) {
    // Each call replaces the recorded line, so the log text is compared after every call.
    c.call(*server);
    EXPECT_EQ(server->getLogText(), c.line);
  }
  EXPECT_EQ(printed.text(), "") << "record alone prints nothing";
}

TEST_F(CallLog, WhatIsPrintedFollowsTheFlags) {
  // Each row sets the three flags and says whether a successful call and a failing call get
  // printed: printErrors prints failures only, printAll prints both, and record prints neither.
  struct Case {
    bool record, printErrors, printAll;
    bool printsSuccess, printsFailure;
  } cases[] = {
      {false, false, false, false, false},
      {true, false, false, false, false},
      {false, true, false, false, true},
      {true, true, false, false, true},
      {false, false, true, true, true},
  };
  const std::string okLine = "VexoComSrvImpl::getPartAtt:('1A3', '/Part/Type/ID', '68')=0 ";
  // Size -1 fails with 7, and the reason becomes the error text.
  const std::string failedLine = "VexoComSrvImpl::setBinVariableSize:(1, -1)=7 Negative size -1\n";
  for (const Case& c : cases) {
    server->setLogFlags(c.record, c.printErrors, c.printAll);
    std::string value;
    // A fresh capture for each row, so one row's prints cannot satisfy the next.
    cadhost::PrintCapture printed;
    EXPECT_EQ(server->getPartAtt("1A3", "/Part/Type/ID", value), 0);
    // The one line without its own line feed is printed with one; every other line ends with an empty one.
    EXPECT_EQ(printed.text(), c.printsSuccess ? okLine + "\n" : "");
    printed.clear();
    EXPECT_EQ(server->setBinVariableSize(1, -1), 7);
    EXPECT_EQ(printed.text(), c.printsFailure ? failedLine + "\n" : "");
  }
  // After the last row, whose record flag is off, getLogText still gives the failed line.
  EXPECT_EQ(server->getLogText(), failedLine);
}

TEST_F(CallLog, FailedComCallsGiveMinusTwoAndLeaveOutputs) {
  server->setLogFlags(true, false, false);
  // From the first call on, getPartAtt fails at the COM level, so the wrapper returns -2 without
  // touching the output, and the log shows the output as 'kept'.
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+"));
  std::string value = "kept";
  EXPECT_EQ(server->getPartAtt("1A3", "/Part/Type/ID", value), -2);
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(server->getLogText(), "VexoComSrvImpl::getPartAtt:('1A3', '/Part/Type/ID', 'kept')=-2 ");

  ASSERT_TRUE(faults::Set("vexor.getPartAttPoint:1+"));
  double x = 1, y = 2, z = 3;
  EXPECT_EQ(server->getPartAttPoint("1A3", "/Part/Position/WCS", x, y, z), -2);
  // No coordinate was overwritten: 1 + 2 + 3 still sums to 6.
  EXPECT_EQ(x + y + z, 6);

  // A nonzero result from the server still hands its text over.
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+=9:denied|partial"));
  // The switch makes the server return 9 with error text 'denied' and answer 'partial'. The answer
  // is stored, and the log puts it among the arguments and puts the text after the result.
  EXPECT_EQ(server->getPartAtt("1A3", "/Part/Type/ID", value), 9);
  EXPECT_EQ(value, "partial");
  EXPECT_EQ(server->getLogText(), "VexoComSrvImpl::getPartAtt:('1A3', '/Part/Type/ID', 'partial')=9 denied");
}

TEST_F(CallLog, CalculationMethodsLogOnlyAFailedComCall) {
  // All flags are on, yet a successful call and a nonzero server result add no line; only the -2
  // of a failed COM call is logged.
  server->setLogFlags(true, true, true);
  vexor::SetAnswer("manageCalculationDatabase", "<Db>ok</Db>");
  std::string answer;
  cadhost::PrintCapture printed;
  EXPECT_EQ(server->manageCalculationDatabase("<Db/>", answer), 0);
  EXPECT_EQ(answer, "<Db>ok</Db>");
  ASSERT_TRUE(faults::Set("vexor.selectProduct:1+=4:busy"));
  EXPECT_EQ(server->selectProduct("<P/>"), 4) << "the server's result, without a line";
  EXPECT_EQ(server->calculate("<C/>"), 0);
  EXPECT_EQ(server->getLogText(), "");
  EXPECT_EQ(printed.text(), "");

  ASSERT_TRUE(faults::Set("vexor.calculate:1+"));
  EXPECT_EQ(server->calculate("<C/>"), -2);
  EXPECT_EQ(server->getLogText(), "VexoComSrvImpl::calculate:('<C/>')=-2 \n");
  ASSERT_TRUE(faults::Set("vexor.manageCalculationDatabase:1+"));
  answer = "kept";
  EXPECT_EQ(server->manageCalculationDatabase("<Db/>", answer), -2);
  EXPECT_EQ(answer, "kept");
  EXPECT_EQ(server->getLogText(), "VexoComSrvImpl::manageCalculationDatabase:('<Db/>')=-2 \n");
  // Each printed line gets one more line feed after its own.
  EXPECT_EQ(printed.text(),
            "VexoComSrvImpl::calculate:('<C/>')=-2 \n\nVexoComSrvImpl::manageCalculationDatabase:('<Db/>')=-2 \n\n");
}

TEST_F(CallLog, ALongLineIsCutToTheBuffer) {
  server->setLogFlags(true, false, false);
  const std::string path = "/Part/" + std::string(9000, 'a');
  std::string value;
  EXPECT_EQ(server->getPartAtt("1A3", path.c_str(), value), 3);
  const std::string line = server->getLogText();
  EXPECT_EQ(line.size(), 8191u);
  EXPECT_EQ(line.rfind("VexoComSrvImpl::getPartAtt:('1A3', '/Part/aaa", 0), 0u);
}

TEST_F(HostLinkTest, LastErrorTextIsTheLastLoggedLineOrTheServersText) {
  Bind();
  std::string value;
  EXPECT_EQ(link.GetPartAtt("FFF", "/Part/Type/Define", value, false), 2);
  EXPECT_EQ(link.GetLastErrorText(), "Part 'FFF' does not exist") << "nothing logged yet: the server's own text";

  // Once recording is on, the last error text is the whole logged line, not just the server's
  // text.
  link.SetLogFlags(true, false, false);
  EXPECT_EQ(link.GetPartAtt("FFF", "/Part/Type/Define", value, false), 2);
  const std::string logged = "VexoComSrvImpl::getPartAtt:('FFF', '/Part/Type/Define', '')=2 Part 'FFF' does not exist";
  EXPECT_EQ(link.GetLastErrorText(), logged);

  link.SetLogFlags(false, false, false);
  // /Part/Colour is refused with 3, an error newer than the logged one.
  EXPECT_EQ(link.GetPartAtt("1A3", "/Part/Colour", value, false), 3);
  EXPECT_EQ(link.GetLastErrorText(), logged) << "logging off keeps the last logged line";
}

TEST_F(HostLinkTest, LogGuardRestoresTheFlagsAlsoWhenLeftByException) {
  Bind();
  link.SetLogFlags(true, true, false);
  // The flags start opposite to what the guard sets, so the read inside the try must overwrite
  // them.
  bool record = false, printErrors = false, printAll = true;
  try {
    // The guard turns all flags off for its scope and puts back the ones it found when destroyed,
    // here during unwinding from the throw.
    VXComLogGuard silence(&link, false, false, false);
    link.GetLogFlags(record, printErrors, printAll);
    EXPECT_FALSE(record || printErrors || printAll);
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error&) {
  }
  link.GetLogFlags(record, printErrors, printAll);
  EXPECT_TRUE(record && printErrors && !printAll);
  { VXComLogGuard nobody(nullptr, true, true, true); }  // a null owner is ignored
}

TEST_F(HostLinkTest, VersionIsZeroWhenItCannotBeRead) {
  Bind();
  EXPECT_EQ(link.GetVexorVersion(), 20191001);
  // Once getVersion fails, the version is 0 rather than the value read before.
  ASSERT_TRUE(faults::Set("vexor.getVersion:1+"));
  EXPECT_EQ(link.GetVexorVersion(), 0);
}

}  // namespace

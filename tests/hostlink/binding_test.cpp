#include <cstring>

#include "hostlink_fixture.h"
#include "platform/com.h"
#include "hostlink/vexo_com_srv.h"

namespace {

using namespace hostlink_test;

TEST_F(HostLinkTest, BindsTheRunningServerAndReleasesItAgain) {
  ASSERT_EQ(link.Initialize(), 0);
  EXPECT_TRUE(link.IsBound());
  // A bound link holds at least one reference on the server; after Uninitialize the count must be
  // back at zero and the version reads 0, as for any unbound link.
  EXPECT_GT(vexor::ClientReferences(), 0);
  EXPECT_EQ(link.GetVexorVersion(), 20191001);
  EXPECT_EQ(link.Uninitialize(), 0);
  EXPECT_FALSE(link.IsBound());
  EXPECT_EQ(vexor::ClientReferences(), 0);
  EXPECT_EQ(link.GetVexorVersion(), 0);
}

TEST_F(HostLinkTest, EachBindingStepFailsWithItsTextAndReleasesWhatItHeld) {
  struct Case {
    const char* switches;  // each case binds twice: an interface stays refused
    const char* text;
  } cases[] = {
      {"vexor.Register", "Could not find VexoComSrv.Drawing installed"},
      {"vexor.RegisterProgID[VexoComSrv.Drawing]", "Could not find VexoComSrv.Drawing installed"},
      {"vexor.RegisterActiveObject[VexoComSrv.Drawing]", "Could not get running instance of VexoComSrv.Drawing"},
      {"vexor.QueryInterface[IDrawing]:1+", "Could not find VEXOCOMSRVLib::IID_IDrawing"},
      {"vexor.RegisterProgID[VexoComSrv.Vexor]", "Could not find VexoComSrv.Vexor installed"},
      {"vexor.RegisterActiveObject[VexoComSrv.Vexor]", "Could not get running instance of VexoComSrv.Vexor"},
      {"vexor.QueryInterface[IVexor200805]:1+", "Could not find VEXOCOMSRVLib::IID_IVexor200805"},
      {"vexor.QueryInterface[IVexor201011]:1+", "Could not find VEXOCOMSRVLib::IID_IVexor201011"},
  };
  // Each case makes one binding step fail and checks both entry points: the VexoComSrv
  // constructor, which throws, and Initialize, which returns -1 without printing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    // Switches left from the previous case would make a later step fail for the wrong reason.
    faults::ClearAll();
    ASSERT_TRUE(faults::Set(c.switches));
    vexor::Start(vexor::CurrentModel());  // the registrations' switches act at a start
    try {
      VexoComSrv server;
      ADD_FAILURE() << "bound despite: " << c.text;
    } catch (const char* text) {
      EXPECT_STREQ(text, c.text);
    }
    // Any reference the constructor took before the failing step must be released again.
    EXPECT_EQ(vexor::ClientReferences(), 0) << c.text;

    cadhost::PrintCapture printed;
    EXPECT_EQ(link.Initialize(), -1) << c.text;
    EXPECT_FALSE(link.IsBound());
    EXPECT_EQ(printed.text(), "") << "the caller tells the user";
  }
}

// A class factory that counts how often someone tried to start the server.
class StartCounter final : public com::IClassFactory {
 public:
  // Hands out itself for the two interfaces it implements and clears the out pointer for any
  // other.
  com::HRESULT QueryInterface(com::REFIID iid, void** object) override {
    if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
      *object = this;
      return com::S_OK;
    }
    *object = nullptr;
    return com::E_NOINTERFACE;
  }
  // The factory lives on the test's stack, so no reference count is kept and these returns are
  // fixed values.
  com::ULONG AddRef() override { return 2; }
  com::ULONG Release() override { return 1; }
  com::HRESULT CreateInstance(com::IUnknown*, com::REFIID, void** object) override {
    // Each attempt to create an instance is counted and refused, so a started server would show in
    // starts.
    ++starts;
    *object = nullptr;
    return com::E_FAIL;
  }
  com::HRESULT LockServer(com::BOOL) override { return com::S_OK; }
  int starts = 0;
};

TEST_F(HostLinkTest, AServerThatIsNotRunningIsNeverStarted) {
  // With no running instance registered, a client that fell back to creating one would reach the
  // factory registered below.
  ASSERT_TRUE(faults::Set("vexor.RegisterActiveObject[VexoComSrv.Vexor]"));
  vexor::Start(vexor::CurrentModel());
  com::CLSID clsid{};
  ASSERT_EQ(com::CLSIDFromProgID(OLESTR("VexoComSrv.Vexor"), &clsid), com::S_OK);
  StartCounter factory;
  com::DWORD cookie = 0;
  ASSERT_EQ(com::CoRegisterClassObject(clsid, &factory, com::CLSCTX_ALL, 0, &cookie), com::S_OK);
  EXPECT_EQ(link.Initialize(), -1);
  // Revoked before the check so the stack object is not left registered after the test.
  com::CoRevokeClassObject(cookie);
  EXPECT_EQ(factory.starts, 0);
}

TEST_F(HostLinkTest, UnboundEveryOperationGivesNotConnected) {
  ASSERT_TRUE(faults::Set("vexor.Register"));
  vexor::Start(vexor::CurrentModel());
  ASSERT_EQ(link.Initialize(), -1);

  int number = 5;
  std::string text = "kept";
  EXPECT_EQ(link.GetPartAtt("1A3", "/Part/Type/ID", number, false), -1);
  EXPECT_EQ(link.GetPartAtt("1A3", "/Part/Type/Define", text, false), -1);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(link.GetPartAttOrDefault("1A3", "Count(/Part/Connection)", -1), -1);
  EXPECT_EQ(link.SetPartAtt("1A3", "/Part/Diameter", 315, false), -1);
  // With the throw flag set, the unbound call throws a const char* instead of returning -1.
  EXPECT_THROW(link.GetPartAtt("1A3", "/Part/Type/ID", number, true), const char*);
  EXPECT_EQ(link.GetVexorVersion(), 0);
  EXPECT_EQ(link.GetLastErrorText(), "");
  // Each flag starts opposite to what SetLogFlags asks for, so a write by either call would show.
  bool record = true, printErrors = false, printAll = true;
  link.SetLogFlags(false, true, false);
  link.GetLogFlags(record, printErrors, printAll);
  EXPECT_TRUE(record && !printErrors && printAll) << "flags untouched while unbound";
  EXPECT_TRUE(vexor::Calls().empty());
}

TEST_F(HostLinkTest, WithoutTheCalculationInterfaceBindingWorksAndCalculateIsNotConnected) {
  // Only the calculation interface is refused; the server still binds through its other
  // interfaces.
  ASSERT_TRUE(faults::Set("vexor.QueryInterface[IVexorCalculation]:1+"));
  VexoComSrv server;
  server.setLogFlags(true, true, true);
  cadhost::PrintCapture printed;
  EXPECT_EQ(server.calculate("<Calculate/>"), -1);
  EXPECT_EQ(server.selectProduct("<SelectProduct/>"), 0) << "the 2010 interface is there";
  EXPECT_EQ(server.getLogText(), "") << "nothing logged";
  EXPECT_EQ(printed.text(), "");
}

TEST_F(HostLinkTest, TextsGoOutOneCharacterLongerAndNullStaysNull) {
  VexoComSrv server;
  std::string value;
  ASSERT_EQ(server.getPartAtt("1A3", "/Part/Type/ID", value), 0);
  ASSERT_EQ(server.setPartAtt("1A3", "/Part/Note", nullptr), 0);
  ASSERT_EQ(vexor::Calls().size(), 2u);
  const vexor::Call& get = vexor::Calls()[0];
  EXPECT_EQ(get.arguments[0], "1A3");
  // Each text goes out one character longer than its C string: "1A3" has 3 characters and arrives
  // with length 4.
  EXPECT_EQ(get.bstrLengths[0], std::strlen("1A3") + 1);
  EXPECT_EQ(get.bstrLengths[1], std::strlen("/Part/Type/ID") + 1);
  EXPECT_EQ(vexor::Calls()[1].bstrLengths[2], 0u) << "a null text is a null BSTR";
}

TEST_F(HostLinkTest, TextsCrossInTheAnsiCodePage) {
  VexoComSrv server;
  // 0xE9 and 0x80 are "é" and "€" in the ANSI code page.
  ASSERT_EQ(server.setPartAtt("1A3", "/Part/Note", "Caf\xE9 \x80"), 0);
  EXPECT_EQ(vexor::CurrentModel().FindPart("1A3")->node.TextAt("Note"), "Caf\xC3\xA9 \xE2\x82\xAC");
  std::string value;
  ASSERT_EQ(server.getPartAtt("1A3", "/Part/Note", value), 0);
  EXPECT_EQ(value, "Caf\xE9 \x80");
  vexor::CurrentModel().FindPart("1A3")->node.SetTextAt("Note", "\xCE\xA9");  // Greek capital omega
  ASSERT_EQ(server.getPartAtt("1A3", "/Part/Note", value), 0);
  EXPECT_EQ(value, "?") << "a character the code page cannot show";
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "platform/com.h"
#include "platform/vexor_com.h"
#include "vexor/control.h"

namespace {

using vexor_com::IVexor200805;
using vexor_com::IVexor201011;
using vexor_com::IVexorCalculation;

const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";

// A BSTR for one call.
class Text {
 public:
  explicit Text(const char16_t* text) : bstr_(com::SysAllocString(text)) {}
  ~Text() { com::SysFreeString(bstr_); }
  operator com::BSTR() const { return bstr_; }

 private:
  com::BSTR bstr_;
};

std::u16string Take(com::BSTR text) {
  std::u16string value(text ? text : u"", com::SysStringLen(text));
  com::SysFreeString(text);
  return value;
}

com::IUnknown* Running(const char16_t* progId) {
  com::CLSID clsid;
  if (com::FAILED(com::CLSIDFromProgID(progId, &clsid))) return nullptr;
  com::IUnknown* object = nullptr;
  if (com::FAILED(com::GetActiveObject(clsid, nullptr, &object))) return nullptr;
  return object;
}

template <typename Interface>
Interface* Query(com::IUnknown* object, const com::IID& iid) {
  void* result = nullptr;
  if (!object || com::FAILED(object->QueryInterface(iid, &result))) return nullptr;
  return static_cast<Interface*>(result);
}

class VexorServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every user of COM initialises it on its thread (Windows refuses calls before; cadhost has done it).
    ASSERT_TRUE(com::SUCCEEDED(com::CoInitialize(nullptr)));
    vexor::ClearFaults();
    vexor::Start(vexor::LoadModelFile(kOffice));
    vexor::ClearCalls();
    com::IUnknown* app = Running(u"VexoComSrv.Vexor");
    ASSERT_NE(app, nullptr);
    vexor = Query<IVexorCalculation>(app, vexor_com::IID_IVexorCalculation);
    app->Release();
    ASSERT_NE(vexor, nullptr);
  }
  void TearDown() override {
    if (vexor) vexor->Release();
    vexor::Stop();
    vexor::ClearFaults();
    EXPECT_EQ(vexor::ClientReferences(), 0) << "a test left a reference behind";
    com::CoUninitialize();
  }

  IVexorCalculation* vexor = nullptr;
  int result = -99;
};

TEST_F(VexorServer, RunsUnderBothProgIdsAndOffersItsInterfaces) {
  com::IUnknown* drawing = Running(u"vexocomsrv.drawing");
  ASSERT_NE(drawing, nullptr);
  auto* idrawing = Query<vexor_com::IDrawing>(drawing, vexor_com::IID_IDrawing);
  EXPECT_NE(idrawing, nullptr);
  if (idrawing) idrawing->Release();
  drawing->Release();

  int version = 0;
  EXPECT_EQ(vexor->getVersion(&version), com::S_OK);
  EXPECT_EQ(version, 20191001);
  EXPECT_EQ(vexor->reservedMethod11(), com::E_NOTIMPL);
}

TEST_F(VexorServer, AttributeMethodsAnswerFromTheModel) {
  com::BSTR value = nullptr;
  ASSERT_EQ(vexor->getPartAtt(Text(u"1A3"), Text(u"/part/diameter"), &value, &result), com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Take(value), u"250");

  double x = 0, y = 0, z = 0;
  ASSERT_EQ(vexor->getPartAttPoint(Text(u"1A3"), Text(u"/Part/Position/WCS"), &x, &y, &z, &result), com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(z, 2700);
  ASSERT_EQ(vexor->setPartAttDouble(Text(u"1A3"), Text(u"/part/diameter"), 315.5, &result), com::S_OK);
  double d = 0;
  ASSERT_EQ(vexor->getPartAttDouble(Text(u"1A3"), Text(u"/part/diameter"), &d, &result), com::S_OK);
  EXPECT_EQ(d, 315.5);
  ASSERT_EQ(vexor->setPartAttPoint(Text(u"1A3"), Text(u"/Part/Normal/WCS"), 0, -1, 0.25, &result), com::S_OK);
  EXPECT_EQ(vexor::CurrentModel().FindPart("1A3")->node.TextAt("Normal/WCS"), "0 -1 0.25");

  // A failure answers a result and an error text, and still hands back a text.
  ASSERT_EQ(vexor->getPartAtt(Text(u"FFF"), Text(u"/Part/Type/ID"), &value, &result), com::S_OK);
  EXPECT_NE(result, 0);
  EXPECT_EQ(Take(value), u"");
  com::BSTR error = nullptr;
  ASSERT_EQ(vexor->getLastError(&error), com::S_OK);
  EXPECT_EQ(Take(error), u"Part 'FFF' does not exist");
  ASSERT_EQ(vexor->getPartAttDouble(Text(u""), Text(u"/dwg/epjfilename"), &d, &result), com::S_OK);
  EXPECT_NE(result, 0) << "not a number";
}

TEST_F(VexorServer, TextsEndAtTheirFirstZeroAndTheFullLengthIsRecorded) {
  // Clients may allocate one character more than the text, leaving its zero inside the length.
  const char16_t id[] = u"1A3";
  com::BSTR longer = com::SysAllocStringLen(id, 4);
  com::BSTR value = nullptr;
  ASSERT_EQ(vexor->getPartAtt(longer, Text(u"/Part/Type/ID"), &value, &result), com::S_OK);
  com::SysFreeString(longer);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Take(value), u"68");
  ASSERT_EQ(vexor::Calls().size(), 1u);
  EXPECT_EQ(vexor::Calls()[0].method, "getPartAtt");
  EXPECT_EQ(vexor::Calls()[0].arguments[0], "1A3");
  EXPECT_EQ(vexor::Calls()[0].bstrLengths[0], 4u);
}

TEST_F(VexorServer, BinaryVariablesTakeHexadecimalDataAtByteOffsets) {
  ASSERT_EQ(vexor->setBinVariableSize(0, 4, &result), com::S_OK);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(vexor->setBinVariableData(0, 0, Text(u"0aFF"), &result), com::S_OK);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(vexor->setBinVariableData(0, 2, Text(u"1020"), &result), com::S_OK);
  EXPECT_EQ(result, 0);
  std::vector<unsigned char> data;
  ASSERT_TRUE(vexor::GetBinVariable(0, &data));
  EXPECT_EQ(data, (std::vector<unsigned char>{0x0A, 0xFF, 0x10, 0x20}));

  struct Refused {
    int variable, offset;
    const char16_t* hex;
  } refused[] = {{0, 3, u"1020"}, {0, -1, u"10"}, {0, 0, u"123"}, {0, 0, u"zz"}, {5, 0, u"10"}};
  for (const Refused& r : refused) {
    ASSERT_EQ(vexor->setBinVariableData(r.variable, r.offset, Text(r.hex), &result), com::S_OK);
    EXPECT_NE(result, 0);
  }
  ASSERT_TRUE(vexor::GetBinVariable(0, &data));
  EXPECT_EQ(data, (std::vector<unsigned char>{0x0A, 0xFF, 0x10, 0x20})) << "refused data changes nothing";
  ASSERT_EQ(vexor->freeBinVariable(0, &result), com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(vexor::GetBinVariable(0, &data));
  ASSERT_EQ(vexor->freeBinVariable(0, &result), com::S_OK);
  EXPECT_NE(result, 0);
  ASSERT_EQ(vexor->setBinVariableSize(1, -1, &result), com::S_OK);
  EXPECT_NE(result, 0);
}

TEST_F(VexorServer, RequestsChangeTheModelAndTellTheHooks) {
  std::vector<std::string> seen;
  vexor::ModelHooks hooks;
  hooks.newPartId = [] { return std::string("3C0"); };
  hooks.partAdded = [&seen](const vexor::Part& p) { seen.push_back("added " + p.id); };
  hooks.partErased = [&seen](const std::string& id) { seen.push_back("erased " + id); };
  hooks.partChanged = [&seen](const vexor::Part& p) { seen.push_back("changed " + p.id); };
  vexor::SetModelHooks(hooks);

  com::BSTR id = nullptr;
  ASSERT_EQ(vexor->createPart(Text(u"<CreatePart><Part><Type><Define>EWAPART_CUSTOM</Define></Type></Part>"
                                   u"</CreatePart>"),
                              &id, &result),
            com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Take(id), u"3C0");
  ASSERT_EQ(vexor->setPartAtt(Text(u"3C0"), Text(u"/Part/Geometry/Source[0]/Block/Name"), Text(u"SIL"), &result),
            com::S_OK);
  ASSERT_EQ(vexor->movePart(Text(u"<MovePart><PartList>3C0</PartList><Vector><WCS>1 0 0</WCS></Vector></MovePart>"),
                            &result),
            com::S_OK);
  ASSERT_EQ(vexor->erasePart(Text(u"<ErasePart><PartList>3C0</PartList></ErasePart>"), &result), com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"added 3C0", "changed 3C0", "changed 3C0", "erased 3C0"}));
  vexor::SetModelHooks({});

  ASSERT_EQ(vexor->createConnectionStub(Text(u"<CreateConnectionStub><Function><Name>Fan</Name></Function>"
                                             u"</CreateConnectionStub>"),
                                        &id, &result),
            com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Take(id), u"2B1");
}

TEST_F(VexorServer, RecordingMethodsAnswerWhatTheTestSet) {
  vexor::SetAnswer("selectPart", "<Answer>1A3</Answer>");
  com::BSTR answer = nullptr;
  ASSERT_EQ(vexor->selectPart(Text(u"<SelectPart/>"), &answer, &result), com::S_OK);
  EXPECT_EQ(Take(answer), u"<Answer>1A3</Answer>");
  ASSERT_EQ(vexor->manageCalculationDatabase(Text(u"<Db/>"), &answer, &result), com::S_OK);
  EXPECT_EQ(Take(answer), u"");
  EXPECT_EQ(vexor->selectProduct(Text(u"<SelectProduct/>"), &result), com::S_OK);
  EXPECT_EQ(vexor->calculate(Text(u"<Calculate/>"), &result), com::S_OK);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(vexor::Calls().size(), 4u);
  EXPECT_EQ(vexor::Calls()[3].method, "calculate");
  EXPECT_EQ(vexor::Calls()[3].arguments[0], "<Calculate/>");
}

TEST_F(VexorServer, MethodFaultsFailTheCallOrAnswerAResult) {
  vexor::FailMethod("getVersion", com::E_FAIL);
  int version = 7;
  EXPECT_EQ(vexor->getVersion(&version), com::E_FAIL);
  EXPECT_EQ(version, 7);

  vexor::FailMethodWithResult("getPartAtt", 3, "switched off", "partial");
  com::BSTR value = nullptr;
  ASSERT_EQ(vexor->getPartAtt(Text(u"1A3"), Text(u"/Part/Type/ID"), &value, &result), com::S_OK);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(Take(value), u"partial");
  com::BSTR error = nullptr;
  ASSERT_EQ(vexor->getLastError(&error), com::S_OK);
  EXPECT_EQ(Take(error), u"switched off");

  std::string problem;
  ASSERT_TRUE(vexor::ApplyFaultSpec("fail:calculate=0x80004005,result:erasePart=5:locked,version=20091199,no-project",
                                    &problem))
      << problem;
  EXPECT_EQ(vexor->calculate(Text(u"<C/>"), &result), com::E_FAIL);
  ASSERT_EQ(vexor->erasePart(Text(u"<ErasePart><PartList>1A3</PartList></ErasePart>"), &result), com::S_OK);
  EXPECT_EQ(result, 5);
  EXPECT_NE(vexor::CurrentModel().FindPart("1A3"), nullptr);
  vexor::ClearFaults();
  vexor::FailMethod("getVersion", com::S_OK);  // not a failure: ignored
  ASSERT_TRUE(vexor::ApplyFaultSpec("version=20091199,no-project", &problem));
  EXPECT_EQ(vexor->getVersion(&version), com::S_OK);
  EXPECT_EQ(version, 20091199);
  ASSERT_EQ(vexor->getPartAtt(Text(u""), Text(u"/dwg/EPJFILENAME"), &value, &result), com::S_OK);
  EXPECT_EQ(Take(value), u"");

  for (const char* bad : {"version=x", "fail:calculate=1", "result:erasePart=0", "explode"}) {
    EXPECT_FALSE(vexor::ApplyFaultSpec(bad, &problem)) << bad;
    EXPECT_NE(problem.find(bad), std::string::npos);
  }
}

TEST_F(VexorServer, InterfaceFaultsRefuseTheInterface) {
  vexor::Faults faults;
  faults.noCalculation = true;
  vexor::SetFaults(faults);
  com::IUnknown* app = Running(u"VexoComSrv.Vexor");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(Query<IVexorCalculation>(app, vexor_com::IID_IVexorCalculation), nullptr);
  auto* v201011 = Query<IVexor201011>(app, vexor_com::IID_IVexor201011);
  ASSERT_NE(v201011, nullptr);
  v201011->Release();
  app->Release();

  faults = {};
  faults.vexorNotRunning = true;
  vexor::SetFaults(faults);
  EXPECT_EQ(Running(u"VexoComSrv.Vexor"), nullptr);
  faults = {};
  faults.notRunning = true;
  vexor::SetFaults(faults);
  EXPECT_EQ(Running(u"VexoComSrv.Drawing"), nullptr);
  EXPECT_EQ(Running(u"VexoComSrv.Vexor"), nullptr);
  faults = {};
  faults.drawingNotInstalled = true;
  vexor::SetFaults(faults);
  com::CLSID clsid;
  EXPECT_EQ(com::CLSIDFromProgID(u"VexoComSrv.Drawing", &clsid), com::CO_E_CLASSSTRING);
}

TEST_F(VexorServer, AStoppedApplicationIsDisconnected) {
  vexor::Stop();
  EXPECT_EQ(Running(u"VexoComSrv.Vexor"), nullptr);
  int version = 0;
  EXPECT_EQ(vexor->getVersion(&version), com::RPC_E_DISCONNECTED) << "a held pointer stays callable";
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "platform/com.h"
#include "platform/fault_switchboard.h"
#include "platform/vexor_com.h"
#include "test_common/scoped_variable.h"
#include "vexor/attribute_path.h"
#include "vexor/control.h"

namespace {

using vexor_com::IVexor200805;
using vexor_com::IVexor201011;
using vexor_com::IVexorCalculation;

const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";

// A BSTR for one call.
class Text {
 public:
  // A temporary Text lives to the end of the full expression, so the string stays allocated for
  // the whole call it is passed to and is freed afterwards.
  explicit Text(const char16_t* text) : bstr_(com::SysAllocString(text)) {}
  ~Text() { com::SysFreeString(bstr_); }
  operator com::BSTR() const { return bstr_; }

 private:
  com::BSTR bstr_;
};

// Takes ownership: copies the BSTR's recorded length of characters, then frees it.
std::u16string Take(com::BSTR text) {
  std::u16string value(text ? text : u"", com::SysStringLen(text));
  com::SysFreeString(text);
  return value;
}

// Looks up the ProgID's class, then the object registered active for it; either failure gives
// nullptr. A non-null result carries a reference the caller must Release.
com::IUnknown* Running(const char16_t* progId) {
  com::CLSID clsid;
  if (com::FAILED(com::CLSIDFromProgID(progId, &clsid))) return nullptr;
  com::IUnknown* object = nullptr;
  if (com::FAILED(com::GetActiveObject(clsid, nullptr, &object))) return nullptr;
  return object;
}

// Sets the application's fault switches as the cadhost module does, from BRONDEL_FAULTS: on Windows the
// library is a module of its own, and faults::Set in the test would not reach its switches.
::testing::AssertionResult SwitchFaults(const std::string& list) {
  // The variable holds the list only while it is read, and a list that does not read returns the
  // reader's error text.
  test_common::ScopedVariable variable(faults::kVariable, list);
  std::string error;
  if (vexor::ReadFaultSwitches(&error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

template <typename Interface>
Interface* Query(com::IUnknown* object, const com::IID& iid) {
  void* result = nullptr;
  // On success the caller owns the one reference QueryInterface added.
  if (!object || com::FAILED(object->QueryInterface(iid, &result))) return nullptr;
  return static_cast<Interface*>(result);
}

class VexorServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every user of COM initialises it on its thread (Windows refuses calls before; cadhost has done it).
    ASSERT_TRUE(com::SUCCEEDED(com::CoInitialize(nullptr)));
    // Clears any switch a previous test left, before the application starts and registers.
    ASSERT_TRUE(SwitchFaults(""));
    vexor::Start(vexor::LoadModelFile(kOffice));
    // The recorded calls are cleared after the start, so Calls() holds only the test's own calls.
    vexor::ClearCalls();
    com::IUnknown* app = Running(u"VexoComSrv.Vexor");
    ASSERT_NE(app, nullptr);
    vexor = Query<IVexorCalculation>(app, vexor_com::IID_IVexorCalculation);
    // The interface pointer holds its own reference, so the looked-up object is released at once.
    app->Release();
    ASSERT_NE(vexor, nullptr);
  }
  void TearDown() override {
    // Released before Stop, so the count checked below can reach zero.
    if (vexor) vexor->Release();
    vexor::Stop();
    EXPECT_TRUE(SwitchFaults(""));
    EXPECT_EQ(vexor::ClientReferences(), 0) << "a test left a reference behind";
    com::CoUninitialize();
  }

  IVexorCalculation* vexor = nullptr;
  // A sentinel that each method under test must overwrite.
  int result = -99;
};

TEST_F(VexorServer, RunsUnderBothProgIdsAndOffersItsInterfaces) {
  // The lowercase ProgID still finds the drawing object.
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
  // "/part/diameter" reads the Diameter attribute, so paths match regardless of case.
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
  // The point is written as three numbers without trailing zeros.
  ASSERT_EQ(vexor->setPartAttPoint(Text(u"1A3"), Text(u"/Part/Normal/WCS"), 0, -1, 0.25, &result), com::S_OK);
  EXPECT_EQ(vexor::CurrentModel().FindPart("1A3")->node.TextAt("Normal/WCS"), "0 -1 0.25");

  // A failure answers a result and an error text, and still hands back a text.
  ASSERT_EQ(vexor->getPartAtt(Text(u"FFF"), Text(u"/Part/Type/ID"), &value, &result), com::S_OK);
  EXPECT_NE(result, 0);
  EXPECT_EQ(Take(value), u"");
  com::BSTR error = nullptr;
  ASSERT_EQ(vexor->getLastError(&error), com::S_OK);
  EXPECT_EQ(Take(error), u"Part 'FFF' does not exist");
  // A path whose text is not a number fails when read as a double.
  ASSERT_EQ(vexor->getPartAttDouble(Text(u""), Text(u"/dwg/epjfilename"), &d, &result), com::S_OK);
  EXPECT_NE(result, 0) << "not a number";
}

TEST_F(VexorServer, TextsEndAtTheirFirstZeroAndTheFullLengthIsRecorded) {
  // Clients may allocate one character more than the text, leaving its zero inside the length.
  const char16_t id[] = u"1A3";
  // Length 4 takes the terminating zero of "1A3" into the BSTR. The server still reads "1A3",
  // while the recorded call keeps the full length 4.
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
  // The size is in bytes, data is two hex digits per byte in either case, and the offset is a byte
  // index.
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
  // Freeing an already freed variable fails.
  ASSERT_EQ(vexor->freeBinVariable(0, &result), com::S_OK);
  EXPECT_NE(result, 0);
  // A negative size is refused.
  ASSERT_EQ(vexor->setBinVariableSize(1, -1, &result), com::S_OK);
  EXPECT_NE(result, 0);
}

TEST_F(VexorServer, RequestsChangeTheModelAndTellTheHooks) {
  std::vector<std::string> seen;
  vexor::ModelHooks hooks;
  // The hooks supply the new id and log each notice. setPartAtt and movePart each report one
  // change, so the log runs added, changed, changed, erased.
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
  // With the hooks reset, the id comes from the model's own next id again.
  vexor::SetModelHooks({});

  ASSERT_EQ(vexor->createConnectionStub(Text(u"<CreateConnectionStub><Function><Name>Fan</Name></Function>"
                                             u"</CreateConnectionStub>"),
                                        &id, &result),
            com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Take(id), u"2B1");
}

TEST_F(VexorServer, RecordingMethodsAnswerWhatTheTestSet) {
  // Only selectPart is given an answer. manageCalculationDatabase, with none set, returns an empty
  // text. All four calls are recorded in order with their arguments.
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

TEST_F(VexorServer, MethodSwitchesFailTheCallOrAnswerAResult) {
  // A switch with no value fails the next call with E_FAIL, leaves the out-parameter untouched,
  // and acts only once.
  ASSERT_TRUE(SwitchFaults("vexor.getVersion"));
  int version = 7;
  EXPECT_EQ(vexor->getVersion(&version), com::E_FAIL) << "no value: the usual failure";
  EXPECT_EQ(version, 7);
  EXPECT_EQ(vexor->getVersion(&version), com::S_OK) << "once";

  // "=3:switched off" answers result 3, an empty value and that error text.
  ASSERT_TRUE(SwitchFaults("vexor.getPartAtt=3:switched off"));
  com::BSTR value = nullptr;
  ASSERT_EQ(vexor->getPartAtt(Text(u"1A3"), Text(u"/Part/Type/ID"), &value, &result), com::S_OK);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(Take(value), u"");
  com::BSTR error = nullptr;
  ASSERT_EQ(vexor->getLastError(&error), com::S_OK);
  EXPECT_EQ(Take(error), u"switched off");

  // calculate fails from the first call on, and every later call fails too. erasePart is switched
  // only on its second call, which answers 5 without erasing. getVersion answers 20091199 on every
  // call. The path switch and the getLastError switch each act once.
  ASSERT_TRUE(SwitchFaults("vexor.calculate:1+=0x80010108,vexor.erasePart:2=5:locked,vexor.getVersion:1+=20091199,"
                           "vexor.getPartAtt[/dwg/epjfilename]=answer:0,vexor.getLastError=answer:3"));
  EXPECT_EQ(vexor->calculate(Text(u"<C/>"), &result), static_cast<com::HRESULT>(0x80010108));
  EXPECT_EQ(vexor->calculate(Text(u"<C/>"), &result), static_cast<com::HRESULT>(0x80010108)) << "from then on";
  const Text erase(u"<ErasePart><PartList>1A3</PartList></ErasePart>");
  const Text keep(u"<ErasePart><PartList>1A5</PartList></ErasePart>");
  ASSERT_EQ(vexor->erasePart(keep, &result), com::S_OK);
  EXPECT_EQ(result, 0) << "the first call runs";
  ASSERT_EQ(vexor->erasePart(erase, &result), com::S_OK);
  EXPECT_EQ(result, 5);
  EXPECT_NE(vexor::CurrentModel().FindPart("1A3"), nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(vexor->getVersion(&version), com::S_OK);
    EXPECT_EQ(version, 20091199);
  }
  // The switch is written in lower case and still matches the uppercase path, answering result 0
  // with an empty text. The read after it answers the model's real value.
  ASSERT_EQ(vexor->getPartAtt(Text(u""), Text(u"/dwg/EPJFILENAME"), &value, &result), com::S_OK)
      << "paths match without regard to case";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Take(value), u"");
  ASSERT_EQ(vexor->getLastError(&error), com::S_OK);
  EXPECT_EQ(Take(error), u"999");
  ASSERT_EQ(vexor->getPartAtt(Text(u""), Text(u"/dwg/epjfilename"), &value, &result), com::S_OK);
  EXPECT_EQ(Take(value), u"C:\\Projects\\Office\\office.epj") << "once";
}

TEST_F(VexorServer, AttributeSwitchesCountOnlyTheReadsOfTheirPath) {
  // ":2" counts only reads of /part/diameter. The two Type/ID reads in between do not advance it,
  // so the second Diameter read is the one switched.
  ASSERT_TRUE(SwitchFaults("vexor.getPartAtt[/part/diameter]:2=long:5000,vexor.setPartAtt[/part/diameter]=answer:1"));
  com::BSTR value = nullptr;
  for (const char16_t* path : {u"/Part/Diameter", u"/Part/Type/ID", u"/Part/Type/ID"}) {
    ASSERT_EQ(vexor->getPartAtt(Text(u"1A3"), Text(path), &value, &result), com::S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Take(value).empty());
  }
  ASSERT_EQ(vexor->getPartAtt(Text(u"1A3"), Text(u"/Part/DIAMETER"), &value, &result), com::S_OK);
  EXPECT_EQ(result, -1) << "the second read of that path, in any case";
  EXPECT_TRUE(Take(value) == std::u16string(5000, u'x'));
  // The switched setPartAtt reports result 0, yet the model keeps its earlier 250.
  ASSERT_EQ(vexor->setPartAtt(Text(u"1A3"), Text(u"/Part/Diameter"), Text(u"315"), &result), com::S_OK);
  EXPECT_EQ(result, 0);
  std::string diameter, why;
  EXPECT_EQ(vexor::ReadAttribute(vexor::CurrentModel(), "1A3", "/Part/Diameter", &diameter, &why), 0) << why;
  EXPECT_EQ(diameter, "250") << "answered without writing";
}

TEST_F(VexorServer, ABadListIsRefusedWithTheItemAndSetsNothing) {
  struct Case {
    const char* list;
    const char* named;  // what the message names
  } cases[] = {
      {"vexor.getVersion=x", "vexor.getVersion=x"},
      {"vexor.calculate=1x", "vexor.calculate=1x"},
      {"vexor.calculate=0x00000001", "an HRESULT is a failure code"},
      {"vexor.erasePart=0:fine", "vexor.erasePart=0:fine"},
      {"vexor.getPartAtt=answer:-1", "vexor.getPartAtt=answer:-1"},
      {"vexor.getPartAtt=long:0", "vexor.getPartAtt=long:0"},
      {"vexor.getPartAtt=answer:67108865", "vexor.getPartAtt=answer:67108865"},
      {"vexor.getVersion=long:5", "vexor.getVersion=long:5"},
      {"vexor.getPartAtt[/Part/Diameter]", "in lower case"},
      {"vexor.manageProductData[Add]", "takes no qualifier"},
      {"vexor.QueryInterface", "names the interface"},
      {"vexor.QueryInterface[IUnknown]", "names the interface"},
      {"vexor.RegisterProgID[VexoComSrv.Other]", "names the ProgID"},
      {"vexor.Register=0x80004005", "takes no value"},
      {"vexor.explode", "no fault switch vexor.explode"},
      {"getVersion", "\"getVersion\" is not a fault switch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Each bad item follows a valid one. calculate still succeeding afterwards shows that a
    // refused list sets none of its items, the valid one included.
    const std::string list = std::string("vexor.calculate:1+,") + c.list;
    const ::testing::AssertionResult read = SwitchFaults(list);
    ASSERT_FALSE(read);
    const std::string message = read.message();
    // Every refusal message starts with the variable's name.
    EXPECT_EQ(message.rfind("BRONDEL_FAULTS: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(vexor->calculate(Text(u"<C/>"), &result), com::S_OK) << "no switch set";
  }
  // Items of other groups pass here unchecked.
  EXPECT_TRUE(SwitchFaults("win.CreateProcessA=x,usage.Run")) << "other groups' items are theirs to read";
}

TEST_F(VexorServer, InterfaceSwitchesRefuseTheInterface) {
  // The interface switch refuses IVexorCalculation once. Other interfaces are still given, and the
  // next query succeeds.
  ASSERT_TRUE(SwitchFaults("vexor.QueryInterface[IVexorCalculation]"));
  com::IUnknown* app = Running(u"VexoComSrv.Vexor");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(Query<IVexorCalculation>(app, vexor_com::IID_IVexorCalculation), nullptr);
  auto* v201011 = Query<IVexor201011>(app, vexor_com::IID_IVexor201011);
  ASSERT_NE(v201011, nullptr);
  v201011->Release();
  auto* again = Query<IVexorCalculation>(app, vexor_com::IID_IVexorCalculation);
  EXPECT_NE(again, nullptr) << "once";
  if (again) again->Release();
  app->Release();
}

TEST_F(VexorServer, RegistrationSwitchesActWhenTheApplicationRegisters) {
  // Read while running: the application registers anew at once.
  ASSERT_TRUE(SwitchFaults("vexor.RegisterActiveObject[VexoComSrv.Vexor]"));
  EXPECT_EQ(Running(u"VexoComSrv.Vexor"), nullptr);
  com::IUnknown* drawing = Running(u"VexoComSrv.Drawing");
  EXPECT_NE(drawing, nullptr);
  if (drawing) drawing->Release();

  // "vexor.Register" keeps both objects out of the running table.
  ASSERT_TRUE(SwitchFaults("vexor.Register"));
  EXPECT_EQ(Running(u"VexoComSrv.Drawing"), nullptr);
  EXPECT_EQ(Running(u"VexoComSrv.Vexor"), nullptr);

  ASSERT_TRUE(SwitchFaults("vexor.RegisterProgID[VexoComSrv.Drawing]"));
  com::CLSID clsid;
  // The switched ProgID is unknown to the lookup, while the other one still resolves.
  EXPECT_EQ(com::CLSIDFromProgID(u"VexoComSrv.Drawing", &clsid), com::CO_E_CLASSSTRING);
  EXPECT_EQ(com::CLSIDFromProgID(u"VexoComSrv.Vexor", &clsid), com::S_OK);

  // Set before a start, a switch acts at the start.
  vexor::Stop();
  ASSERT_TRUE(SwitchFaults("vexor.RegisterProgID[VexoComSrv.Vexor]"));
  vexor::Start(vexor::LoadModelFile(kOffice));
  EXPECT_EQ(com::CLSIDFromProgID(u"VexoComSrv.Vexor", &clsid), com::CO_E_CLASSSTRING);
  // The switch acted once, so a second Start without a Stop registers normally. TearDown's Stop
  // ends this run.
  vexor::Start(vexor::LoadModelFile(kOffice));
  EXPECT_EQ(com::CLSIDFromProgID(u"VexoComSrv.Vexor", &clsid), com::S_OK) << "the next start registers";
}

TEST_F(VexorServer, AStoppedApplicationIsDisconnected) {
  vexor::Stop();
  EXPECT_EQ(Running(u"VexoComSrv.Vexor"), nullptr);
  int version = 0;
  // After Stop the object is gone from the running table. A pointer taken earlier can still be
  // called, but it answers RPC_E_DISCONNECTED, and TearDown still releases it.
  EXPECT_EQ(vexor->getVersion(&version), com::RPC_E_DISCONNECTED) << "a held pointer stays callable";
}

}  // namespace

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cadhost/control.h"
#include "cadhost/drawing.h"
#include "cadhost/input_source.h"
#include "cadhost/names.h"
#include "platform/acad/app.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/registry.h"
#include "platform/com.h"
#include "test_common/paths.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "vexor/product_record.h"

namespace {

using namespace acad;

// Sample drawing whose model has 11 parts, among them 1A3 and 2B0.
const std::string kSample = test_common::SamplePath("office_drawing.xml");
// Beside the host on Windows, in the build's lib folder on Linux.
#ifdef _WIN32
const std::string kModulePath = test_common::ProgramPath("vexor_standin.arx");
#else
const std::string kModulePath = test_common::LibraryPath("vexor_standin.arx");
#endif
// The path is widened byte by byte for the host's wide-string API.
const std::wstring kModule(kModulePath.begin(), kModulePath.end());

// The handle is parsed as hex text, and part ids serve as entity handles, so Find(L"1A3") reaches
// part 1A3's entity.
ErrorStatus Find(const wchar_t* handle, AcDbObjectId& id) {
  return acdbWorkingDatabase()->getObjectId(id, false, AcDbHandle(handle));
}

// Runs a registered command as the command line does.
void RunCommand(const wchar_t* name) {
  // Finds the command by global name in the registered command stack and calls its function
  // directly. A failed ASSERT here ends only this helper, not the calling test.
  auto* stack = AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK));
  AcEdCommand* command = stack->lookupGlobalCmd(name);
  ASSERT_NE(command, nullptr) << "command not registered";
  command->functionAddr()();
}

class LoadedModuleTest : public ::testing::Test {
 protected:
  // VEXOR_MODEL is unset on Linux and set empty on Windows.
  void SetUp() override {
#ifdef _WIN32
    ::_putenv("VEXOR_MODEL=");
#else
    ::unsetenv("VEXOR_MODEL");
#endif
    // The host has initialised OLE on its thread before it loads a module (Windows' COM needs it).
    ASSERT_TRUE(com::SUCCEEDED(com::OleInitialize(nullptr)));
    std::string error;
    ASSERT_TRUE(cadhost::OpenDrawing(kSample, error)) << error;
    ASSERT_EQ(acedArxLoad(kModule.c_str()), RTNORM);
  }
  void TearDown() override {
    EXPECT_EQ(acedArxUnload(L"vexor_standin.arx"), RTNORM);
    cadhost::SetInputReader(nullptr, false);
    // Each test must close() every object it opened, or this count is nonzero.
    EXPECT_EQ(cadhost::OpenObjectCount(), 0);
    com::OleUninitialize();
  }
  static void Answer(const std::string& lines) {
    // The shared_ptr keeps the stream alive inside the reader after Answer returns; each getline
    // supplies one answer, and false ends the input.
    auto stream = std::make_shared<std::istringstream>(lines);
    cadhost::SetInputReader([stream](std::string& line) { return static_cast<bool>(std::getline(*stream, line)); },
                            false);
  }
};

TEST_F(LoadedModuleTest, TheDrawingCarriesTheModelAndEveryPartHasItsEntity) {
  EXPECT_EQ(vexor::CurrentModel().parts.size(), 11u);
  // FindPart matches "1a3" to part 1A3, so ids are compared without regard to case.
  EXPECT_NE(vexor::CurrentModel().FindPart("1a3"), nullptr);
  AcDbObjectId id;
  ASSERT_EQ(Find(L"1A3", id), eOk);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), eOk);
  EXPECT_STREQ(entity->isA(), L"VexorPart");
  entity->close();
}

TEST_F(LoadedModuleTest, AbortUndoesTheDrawingAndTheModelTogether) {
  AcDbTransactionManager* transactions = acDocManagerPtr()->curDocument()->transactionManager();
  ASSERT_NE(transactions->startTransaction(), nullptr);
  // A drawing change: the wall line moves. A model change through the server's own path: part 2B0 erased,
  // which also erases its entity.
  AcDbLine* wall = nullptr;
  AcDbObjectId wallId;
  ASSERT_EQ(Find(L"10", wallId), eOk);
  ASSERT_EQ(acdbOpenObject(wall, wallId, AcDb::kForWrite), eOk);
  wall->setEndPoint({1, 1, 1});
  wall->close();
  // The Diameter edit is made on the last part, which the pop_back below then removes; after the
  // abort 2B0 is back with Diameter empty, so the edit was undone as well.
  vexor::CurrentModel().parts.back().node.SetTextAt("Diameter", "999");
  ASSERT_NE(vexor::CurrentModel().FindPart("2B0"), nullptr);
  vexor::CurrentModel().parts.pop_back();
  ASSERT_EQ(transactions->abortTransaction(), eOk);

  ASSERT_EQ(acdbOpenObject(wall, wallId, AcDb::kForRead), eOk);
  // The wall's end point is back at 8000 0 0 after the abort.
  EXPECT_TRUE(wall->endPoint().isEqualTo({8000, 0, 0}));
  wall->close();
  ASSERT_NE(vexor::CurrentModel().FindPart("2B0"), nullptr);
  EXPECT_EQ(vexor::CurrentModel().FindPart("2B0")->node.TextAt("Diameter"), "");

  // Committed changes stay.
  ASSERT_NE(transactions->startTransaction(), nullptr);
  // A model change inside a committed transaction is kept, unlike the aborted one above.
  vexor::CurrentModel().dwg.SetTextAt("epjfilename", "changed.epj");
  ASSERT_EQ(transactions->endTransaction(), eOk);
  EXPECT_EQ(vexor::CurrentModel().dwg.TextAt("epjfilename"), "changed.epj");
}

TEST_F(LoadedModuleTest, VexosilxInsertsAKnownProductAndRefusesAnUnknownOne) {
  cadhost::PrintCapture output;
  // An unknown product family key stops the command before any position is asked and adds no part.
  Answer("NOPE\nBRON1\n");
  RunCommand(L"VEXOSILX");
  EXPECT_NE(output.text().find("no product with product family key \"NOPE\" and user code \"BRON1\". Nothing was inserted."),
            std::string::npos)
      << output.text();
  const std::size_t parts = vexor::CurrentModel().parts.size();
  // "bron2" finds the fixture's BRON2, so user codes match without regard to case; "not a point"
  // is rejected with a hint and asked again, and "100, 200, 300" is stored as "100 200 300".
  Answer("SIL-315-1200\nbron2\nnot a point\n100, 200, 300\n");
  RunCommand(L"VEXOSILX");
  ASSERT_EQ(vexor::CurrentModel().parts.size(), parts + 1);
  const vexor::Part& added = vexor::CurrentModel().parts.back();
  EXPECT_EQ(added.node.TextAt("Type/Define"), "EWAPART_SILENCER");
  EXPECT_EQ(added.node.TextAt("Position/WCS"), "100 200 300");
  EXPECT_EQ(added.node.TextAt("Productfamilykey"), "SIL-315-1200");
  EXPECT_EQ(added.node.TextAt("ProductCode"), "BSA 315/1200") << "a listed product without kept data";
  AcDbObjectId id;
  EXPECT_EQ(Find(cadhost::WideFromUtf8(added.id).c_str(), id), eOk) << "the new part has its entity";
  EXPECT_NE(output.text().find("Give three numbers or the handle"), std::string::npos);
}

// A product added from a product database: the project keeps its record, and the insertion takes the product
// from there (its code is stored in the ANSI code page), not from the listing.
TEST_F(LoadedModuleTest, VexosilxTakesTheProductFromTheDataTheProjectKeeps) {
  // A product in the silencer class whose record carries a code differing from its listed
  // ProductCode, so the test shows which of the two the insertion takes.
  vexor::Node product("Part");
  product.SetTextAt("Usercode", "BRON7");
  product.SetTextAt("Productfamilykey", "KEPT-1");
  product.SetTextAt("ProductCode", "listed");
  vexor::Node record(vexor::kRecordNode);
  vexor::AppendRecordAttribute(record, vexor::kProductCodeAttribute, 5, "BSA \xD6");
  product.children.push_back(record);
  // Appended to every project class named dSilencerType.
  for (vexor::Node& productClass : vexor::CurrentModel().project.children)
    if (productClass.TextAt("Name") == "dSilencerType") productClass.children.push_back(product);
  // The third answer is a part handle instead of three numbers.
  Answer("KEPT-1\nBRON7\n1A3\n");
  cadhost::PrintCapture output;
  RunCommand(L"VEXOSILX");
  EXPECT_NE(output.text().find("of product KEPT-1 (user code BRON7, dSilencerType) inserted at"), std::string::npos)
      << output.text();
  // The record's ANSI code page byte comes out in the part as its UTF-8 form.
  EXPECT_EQ(vexor::CurrentModel().parts.back().node.TextAt("ProductCode"), "BSA \xC3\x96");
}

}  // namespace

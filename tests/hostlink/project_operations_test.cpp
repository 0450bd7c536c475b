// Project and product-data operations of the host link against the real Vexor stand-in, in-process, with the
// office drawing open in the CAD host's runtime.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cadhost/control.h"
#include "cadhost/drawing.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/host.h"
#include "platform/fault_switchboard.h"
#include "platform/win/message_box.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "hostlink_fixture.h"
#include "test_common/temp_folder.h"
#include "test_common/paths.h"

namespace {

using namespace acad;
using namespace hostlink_test;

const std::string kDrawing = test_common::SamplePath("office_drawing.xml");
// Messages printed by the link start on a fresh line with this title.
constexpr char kTitleLine[] = "\nBrondel Vexor plugin: ";

// The arguments of every server call of one method, in order.
std::vector<std::vector<std::string>> CallsOf(const std::string& method) {
  std::vector<std::vector<std::string>> calls;
  for (const vexor::Call& call : vexor::Calls())
    if (call.method == method) calls.push_back(call.arguments);
  return calls;
}

// The office drawing open in the host, the stand-in running with the drawing's model, the link bound as a
// session has it, and every message box answered OK and kept.
class ProjectTest : public HostLinkTest {
 protected:
  // The base SetUp calls LoadModel, which opens the drawing first. Returning on a fatal failure
  // skips binding and the message-box hook when the model could not start.
  void SetUp() override {
    HostLinkTest::SetUp();
    if (HasFatalFailure()) return;
    BindAsSession();
    // Every box is recorded and answered with IDOK. The previous source is kept so that TearDown
    // can put it back.
    previousSource = win::SetMessageBoxAnswerSource([this](const win::MessageBoxRequest& box) {
      boxes.push_back(box);
      return win::IDOK;
    });
  }
  void TearDown() override {
    win::SetMessageBoxAnswerSource(previousSource);
    HostLinkTest::TearDown();
    EXPECT_EQ(cadhost::OpenObjectCount(), 0);
  }
  vexor::Model LoadModel() override {
    std::string error;
    // LoadModel runs inside SetUp, so a drawing that cannot open throws, and the test fails there.
    if (!cadhost::OpenDrawing(kDrawing, error)) throw std::runtime_error(error);
    // The model comes from the drawing's VexorModel section, so the drawing's handles and the
    // model's part ids refer to the same parts (see Entity("1A3") below).
    return vexor::ParseModel(cadhost::DrawingSection("VexorModel"));
  }
  // Turns a handle text into an object id in the working database. A failed lookup fails the test
  // and returns a default id.
  AcDbObjectId Entity(const char* handle) {
    AcDbObjectId id;
    EXPECT_EQ(acdbWorkingDatabase()->getObjectId(id, false, AcDbHandle(handle)), eOk) << handle;
    return id;
  }

  std::vector<win::MessageBoxRequest> boxes;
  win::MessageBoxAnswerSource previousSource;
};

TEST_F(ProjectTest, CheckVexorProjectTellsOnTheLineAndInAWarningBox) {
  const struct {
    // Version -1 leaves getVersion unswitched, so the model's own version answers. Version 0
    // stands for a version that cannot be read.
    int version;  // -1: the model's own
    bool noProject;
    const char* message;  // null: the check passes
  } cases[] = {
      {20091199, false, "Vexor version 20091200 or newer is required."},
      {0, false, "Vexor version 20091200 or newer is required."},  // the version cannot be read
      {20091200, true, "Vexor project is not open. Please, open Vexor project."},
      {20091200, false, nullptr},
      {-1, false, nullptr},
  };
  for (const auto& c : cases) {
    faults::ClearAll();
    std::string switches;
    if (c.version >= 0) switches = "vexor.getVersion:1+=" + std::to_string(c.version);
    if (c.noProject)
      switches += std::string(switches.empty() ? "" : ",") + "vexor.getPartAtt[/dwg/epjfilename]:1+=answer:0";
    ASSERT_TRUE(faults::Set(switches));
    boxes.clear();
    cadhost::PrintCapture output;
    // The check returns true only for the rows that expect no message.
    EXPECT_EQ(link.CheckVexorProject(20091200), c.message == nullptr) << c.version;
    if (c.message == nullptr) {
      EXPECT_EQ(output.text(), "");
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    // A failing check prints its message once after the title line and shows one task-modal
    // warning box with the same text, owned by the main window.
    EXPECT_EQ(output.text(), std::string(kTitleLine) + c.message + "\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "Brondel Vexor plugin");
    EXPECT_EQ(boxes[0].owner, adsw_acadMainWnd());
    EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONWARNING | win::MB_TASKMODAL);
  }
  // Seeded opposite to the session flags, so that the check must leave record and printErrors on
  // and printAll off.
  bool record = false, printErrors = false, printAll = true;
  link.GetLogFlags(record, printErrors, printAll);
  EXPECT_TRUE(record && printErrors && !printAll) << "the log flags are back";

  VXComUtils unbound;
  EXPECT_FALSE(unbound.CheckVexorProject(20091200));
}

TEST_F(ProjectTest, ProjectFileAccessCheckOnlyFromItsVersion) {
  // From version 20090300 on the flag is written. Below it, nothing is sent.
  ASSERT_TRUE(faults::Set("vexor.getVersion:1+=20090299"));
  link.EnableProjectFileAccessCheck(false);
  EXPECT_TRUE(CallsOf("setPartAtt").empty());

  ASSERT_TRUE(faults::Set("vexor.getVersion:1+=20090300"));
  link.EnableProjectFileAccessCheck(false);
  // Disabling the check writes "1" to noPrjFileAccessCheck, and enabling it writes "0".
  EXPECT_EQ(vexor::CurrentModel().dwg.TextAt("flag/noPrjFileAccessCheck"), "1");
  link.EnableProjectFileAccessCheck(true);
  EXPECT_EQ(vexor::CurrentModel().dwg.TextAt("flag/noPrjFileAccessCheck"), "0");

  ASSERT_TRUE(faults::Set("vexor.setPartAtt:1+=4:read only"));
  // When the flag write is refused, the failure is thrown to the caller rather than returned.
  EXPECT_ANY_THROW(link.EnableProjectFileAccessCheck(false)) << "a failed write reaches the caller";
}

TEST_F(ProjectTest, AddDeviceSendsTheRequestByteForByte) {
  // No product database beside the file here: the host refuses, but the request is what it must be.
  cadhost::PrintCapture output;
  // In the file-name form, the request carries QPD/Filename with "&" escaped, and it omits
  // Productkey and any extra markup, which are null here.
  EXPECT_LT(link.AddDeviceToVexorProject("C:\\Work\\R&D\\output.qpd", nullptr, 0, "dSilencerType", "BRON1",
                                         "SIL-250-900", nullptr, nullptr),
            0);
  const unsigned char data[] = {0xDE, 0xAD};
  // In the data form, the request names the variable instead of a file. User code and family key
  // are escaped, and the extra markup is appended as given.
  EXPECT_EQ(link.AddDeviceToVexorProject(nullptr, data, 2, "dSilencerType", "<A&B>", "K\"1'", "PK",
                                         "<Extra a=\"1\">&amp;</Extra>"),
            0);
  const auto requests = CallsOf("manageProductData");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0][0],
            "<ManageProductData><Function><Name>Add</Name></Function>"
            "<QPD><Filename>C:\\Work\\R&amp;D\\output.qpd</Filename></QPD>"
            "<QPDClass><Name>dSilencerType</Name></QPDClass><Usercode>BRON1</Usercode>"
            "<Productfamilykey>SIL-250-900</Productfamilykey></ManageProductData>");
  EXPECT_EQ(requests[1][0],
            "<ManageProductData><Function><Name>Add</Name></Function><QPD><binvar>0</binvar></QPD>"
            "<QPDClass><Name>dSilencerType</Name></QPDClass><Usercode>&lt;A&amp;B&gt;</Usercode>"
            "<Productfamilykey>K&quot;1&apos;</Productfamilykey><Productkey>PK</Productkey>"
            "<Extra a=\"1\">&amp;</Extra></ManageProductData>");
  // Only the data form uses a variable, so only one free is expected across both calls.
  EXPECT_EQ(CallsOf("freeBinVariable").size(), 1u) << "the data variable is freed after the request";
  bool added = false;
  // The model's stored products are searched for the unescaped texts, which confirms that the host
  // decoded the escapes.
  for (const vexor::Node& node : vexor::CurrentModel().project.children)
    for (const vexor::Node& product : node.children)
      if (product.TextAt("Usercode") == "<A&B>" && product.TextAt("Productfamilykey") == "K\"1'") added = true;
  EXPECT_TRUE(added) << "the host read the escaped texts back";
}

TEST_F(ProjectTest, AddDeviceFailuresAreReportedWithTheLastResult) {
  cadhost::PrintCapture output;
  // manageProductData answers -3. That result is returned, the report is printed, and the variable
  // is still freed.
  ASSERT_TRUE(faults::Set("vexor.manageProductData:1+=-3:no such product"));
  const unsigned char data[] = {1};
  EXPECT_EQ(link.AddDeviceToVexorProject("x.qpd", data, 1, "dSilencerType", "U", "K", nullptr, nullptr), -3);
  EXPECT_NE(output.text().find("Failed to add device to Vexor project."), std::string::npos) << output.text();
  EXPECT_NE(output.text().find("VXComUtils::AddDeviceToVexorProject Can not add device to Vexor project "),
            std::string::npos)
      << output.text();
  EXPECT_EQ(CallsOf("freeBinVariable").size(), 1u) << "freed even when the request failed";

  // A free that fails after a successful add: reported, and the add's result stands.
  faults::ClearAll();
  // The free fails after the add succeeded. The failure is printed, and the result 0 stands.
  ASSERT_TRUE(faults::Set("vexor.freeBinVariable:1+=7:busy"));
  output.clear();
  EXPECT_EQ(link.AddDeviceToVexorProject(nullptr, data, 1, "dSilencerType", "U", "K", nullptr, nullptr), 0);
  EXPECT_NE(output.text().find("Can't free binary variable "), std::string::npos) << output.text();

  // An upload that fails: its result.
  faults::ClearAll();
  // The upload fails with 7. That result is returned, and no manageProductData request is sent.
  ASSERT_TRUE(faults::Set("vexor.setBinVariableData:1+=7:full"));
  vexor::ClearCalls();
  EXPECT_EQ(link.AddDeviceToVexorProject(nullptr, data, 1, "dSilencerType", "U", "K", nullptr, nullptr), 7);
  EXPECT_TRUE(CallsOf("manageProductData").empty());

  VXComUtils unbound;
  EXPECT_EQ(unbound.AddDeviceToVexorProject("x", nullptr, 0, "c", "u", "k", nullptr, nullptr), -1);
}

TEST_F(ProjectTest, BinaryDataCrossesInChunksOf10240Bytes) {
  const struct {
    int length;
    // Each byte travels as two hex characters, in chunks of at most 10240 bytes. For example,
    // 10241 bytes go as 20480 characters at offset 0 and then 2 characters at offset 10240.
    std::vector<std::pair<std::string, std::size_t>> chunks;  // offset, hex characters
  } cases[] = {
      {10241, {{"0", 20480}, {"10240", 2}}},
      {10240, {{"0", 20480}}},
      {1, {{"0", 2}}},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> data(static_cast<std::size_t>(c.length));
    // The i * 7 pattern, taken modulo 256, lets the stored bytes show that chunks landed at their
    // offsets.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    vexor::ClearCalls();
    ASSERT_EQ(link.BinVariableSetData(3, data.data(), c.length), 0);
    ASSERT_EQ(CallsOf("setBinVariableSize").size(), 1u);
    // The size is set once, to the whole length, before the chunks are sent.
    EXPECT_EQ(CallsOf("setBinVariableSize")[0][1], std::to_string(c.length));
    const auto sent = CallsOf("setBinVariableData");
    ASSERT_EQ(sent.size(), c.chunks.size()) << c.length;
    for (std::size_t i = 0; i < sent.size(); ++i) {  // hex text, variable, byte offset
      EXPECT_EQ(sent[i][1], "3");
      EXPECT_EQ(sent[i][2], c.chunks[i].first);
      EXPECT_EQ(sent[i][0].size(), c.chunks[i].second);
    }
    std::vector<unsigned char> stored;
    ASSERT_TRUE(vexor::GetBinVariable(3, &stored));
    EXPECT_EQ(stored, data);
  }
  const unsigned char one = 1;
  // Null data or a zero length gives -4.
  EXPECT_EQ(link.BinVariableSetData(3, nullptr, 5), -4);
  EXPECT_EQ(link.BinVariableSetData(3, &one, 0), -4);
  // A failed size call is thrown to the caller.
  ASSERT_TRUE(faults::Set("vexor.setBinVariableSize:1+=7:no room"));
  EXPECT_ANY_THROW(link.BinVariableSetData(3, &one, 1)) << "raised to the caller";
}

TEST_F(ProjectTest, BinaryDataFromAFile) {
  test_common::TempFolder folder;
  const std::string path = folder.File("data.bin");
  std::ofstream(path, std::ios::binary) << std::string("\x01\x02\x03", 3);
  // The file form sends the file's three bytes through the same variable upload.
  EXPECT_EQ(link.BinVariableSetData(4, path.c_str()), 0);
  std::vector<unsigned char> stored;
  ASSERT_TRUE(vexor::GetBinVariable(4, &stored));
  EXPECT_EQ(stored, (std::vector<unsigned char>{1, 2, 3}));

  const std::string empty = folder.File("empty.bin");
  std::ofstream(empty, std::ios::binary).flush();
  cadhost::PrintCapture output;
  // An empty file, an empty path or a null path gives -4. A missing file or a folder gives -6,
  // with "Can't open file" and the path printed.
  EXPECT_EQ(link.BinVariableSetData(4, empty.c_str()), -4);
  EXPECT_EQ(link.BinVariableSetData(4, ""), -4);
  EXPECT_EQ(link.BinVariableSetData(4, static_cast<const char*>(nullptr)), -4);
  const std::string missing = folder.File("missing.bin");
  EXPECT_EQ(link.BinVariableSetData(4, missing.c_str()), -6);
  EXPECT_NE(output.text().find("Failed to set bin variable data."), std::string::npos);
  EXPECT_NE(output.text().find("Can't open file " + missing), std::string::npos) << output.text();
  EXPECT_EQ(link.BinVariableSetData(4, folder.path().c_str()), -6) << "a folder is not a file";
}

TEST_F(ProjectTest, TypeDefineOfAProductClassIsLookedUpExactly) {
  EXPECT_EQ(link.GetTypeDefineByQPDClassName("dSilencerType"), "EWAPART_SILENCER");
  EXPECT_EQ(link.GetTypeDefineByQPDClassName("hZoneValveType"), "EWAPART_ZONEVALVE");
  cadhost::PrintCapture output;
  // The lookup is case-sensitive: the lower-case class name fails and prints both failure texts.
  EXPECT_EQ(link.GetTypeDefineByQPDClassName("dsilencertype"), "");
  EXPECT_NE(output.text().find("Failed to get type define by QPD class name"), std::string::npos);
  EXPECT_NE(output.text().find("Unknown qpd class for valve dsilencertype"), std::string::npos) << output.text();
}

TEST_F(ProjectTest, ConnectedParts) {
  PartIdSet all;
  // The connections of 1A5 are "" (an open end) and 1A4. Without filtering both are added.
  link.GetAllConnectedParts("1A5", all, false);
  EXPECT_EQ(all, (PartIdSet{"", "1A4"}));
  PartIdSet valid{"kept"};
  // The set is added to rather than cleared. With filtering, both "0" and "" are skipped.
  link.GetAllConnectedParts("1A3", valid, true);  // "1A4" and "0"
  EXPECT_EQ(valid, (PartIdSet{"1A4", "kept"})) << "not cleared; \"0\" skipped";
  PartIdSet validOf1A5;
  link.GetAllConnectedParts("1A5", validOf1A5, true);  // "" and "1A4"
  EXPECT_EQ(validOf1A5, (PartIdSet{"1A4"})) << "an open end (\"\") is skipped";

  std::string first, second;
  // first and second are the part's two connections in order. With filtering, "0" comes back as
  // "".
  link.GetTwoConnectedParts("1A3", first, second, false);
  EXPECT_EQ(first, "1A4");
  EXPECT_EQ(second, "0");
  link.GetTwoConnectedParts("1A3", first, second, true);
  EXPECT_EQ(second, "");

  cadhost::PrintCapture output;
  // Both outputs end up empty for an unknown part, although first held "1A4" before.
  link.GetTwoConnectedParts("FFF", first, second, true);
  EXPECT_EQ(first + second, "");
  EXPECT_NE(output.text().find("GetConnectedParts : Failed to get parts connected to segment."), std::string::npos);
  PartIdSet none;
  link.GetAllConnectedParts("FFF", none, true);
  EXPECT_NE(output.text().find("Failed to get connected parts"), std::string::npos);
}

TEST_F(ProjectTest, PartTypesAndIds) {
  // 1A3 has type ID 68, and 1A4 has 69 with the define EWAPART_BEND. Defines compare
  // case-sensitively.
  EXPECT_TRUE(link.IsPartTypeID("1A3", 68));
  EXPECT_FALSE(link.IsPartTypeID("1A4", 68));
  EXPECT_TRUE(link.IsPartTypeID("1A4", 69));
  EXPECT_FALSE(link.IsPartTypeID("FFF", 6)) << "an unknown part reads as type -1";
  EXPECT_TRUE(link.IsPartTypeDefine("1A4", "EWAPART_BEND"));
  EXPECT_FALSE(link.IsPartTypeDefine("1A4", "ewapart_bend"));
  // Only "" and "0" are invalid ids; "00" and " " pass.
  for (const char* id : {"", "0"}) EXPECT_FALSE(VXComUtils::IsValidPartId(id)) << id;
  for (const char* id : {"1A3", "00", " "}) EXPECT_TRUE(VXComUtils::IsValidPartId(id)) << id;
  EXPECT_EQ(link.GetPartIdFromObjectId(Entity("1A3")), "1A3");
  // The empty id is dropped, and the rest are joined with spaces as "1A3 2B0".
  EXPECT_EQ(VXComUtils::JoinPartIds({"", "2B0", "1A3"}), "1A3 2B0");
}

TEST_F(ProjectTest, ErasePartsSendsEscapedListsAndNothingForAnEmptySet) {
  // An empty set or a null list returns 0 without sending any erasePart request.
  EXPECT_EQ(link.EraseParts(PartIdSet{}), 0);
  EXPECT_EQ(link.EraseParts(static_cast<const char*>(nullptr)), 0);
  EXPECT_TRUE(CallsOf("erasePart").empty());
  EXPECT_EQ(link.EraseParts(PartIdSet{"2B0"}), 0);
  EXPECT_EQ(vexor::CurrentModel().FindPart("2B0"), nullptr);
  cadhost::PrintCapture output;
  // The closing and opening tags inside the list are escaped, so the host sees a single PartList,
  // fails with -1, and 1A3 stays.
  EXPECT_EQ(link.EraseParts("1A5</PartList><PartList>1A3"), -1);
  const auto requests = CallsOf("erasePart");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0][0], "<ErasePart><PartList>2B0</PartList></ErasePart>");
  EXPECT_EQ(requests[1][0], "<ErasePart><PartList>1A5&lt;/PartList&gt;&lt;PartList&gt;1A3</PartList></ErasePart>");
  EXPECT_NE(vexor::CurrentModel().FindPart("1A3"), nullptr) << "a list cannot reach outside its element";
  EXPECT_NE(output.text().find("Failed to erase parts"), std::string::npos);
}

TEST_F(ProjectTest, Packages) {
  PartIdSet package;
  EXPECT_EQ(link.GetPackageList("1A4", package), 0);
  // 1A4 heads a package of itself and 1A5. 1A5 names 1A4 as its main part.
  EXPECT_EQ(package, (PartIdSet{"1A4", "1A5"}));
  EXPECT_EQ(link.GetPackageMainPart("1A5"), "1A4");
  EXPECT_EQ(link.GetPackageMainPart("1A3"), "") << "no package";
  EXPECT_EQ(link.SetPackageList("1A4", PartIdSet{"1A4"}), 0);
  EXPECT_EQ(vexor::CurrentModel().FindPart("1A4")->node.TextAt("Package/PartList"), "1A4");
  vexor::ClearCalls();
  // An empty main part id returns 0 without writing anything.
  EXPECT_EQ(link.SetPackageList("", PartIdSet{"1A4"}), 0);
  EXPECT_TRUE(CallsOf("setPartAtt").empty());
  cadhost::PrintCapture output;
  PartIdSet none;
  EXPECT_EQ(link.GetPackageList("FFF", none), -1);
  EXPECT_NE(output.text().find("Can't get Vexor product package"), std::string::npos);
  // A list naming an unknown part is refused with -1, and the set failure is printed.
  EXPECT_EQ(link.SetPackageList("1A4", PartIdSet{"FFF"}), -1) << "the host refuses an unknown part";
  EXPECT_NE(output.text().find("Can't set Vexor product package"), std::string::npos);
}

// The checks that read with the call log silenced print nothing of a failing call inside them; the log is as it
// was afterwards.
TEST_F(ProjectTest, SilencedReadsPrintNoLogLineOfAFailingCall) {
  // Every getPartAtt call is refused with 7. Inside GetPackageMainPart and CheckVexorProject the
  // log is silenced, so their failing calls print no log line.
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+=7:refused"));
  cadhost::PrintCapture output;
  EXPECT_EQ(link.GetPackageMainPart("1A5"), "");
  EXPECT_EQ(output.text(), "");
  EXPECT_FALSE(link.CheckVexorProject(20091200)) << "the project file cannot be read";
  EXPECT_EQ(output.text().find("VexoComSrvImpl::getPartAtt"), std::string::npos) << output.text();
  EXPECT_NE(output.text().find(kTitleLine), std::string::npos) << "the check's own message";
  bool record = false, printErrors = false, printAll = true;
  link.GetLogFlags(record, printErrors, printAll);
  // The flags that BindAsSession set must be restored after the silenced checks.
  EXPECT_TRUE(record && printErrors && !printAll) << "the session's flags are back";

  output.clear();
  std::string value;
  // A direct read outside the checks returns 7 and prints the failing call's log line.
  EXPECT_EQ(link.GetPartAtt("1A5", "/part/package/mainpart", value, false), 7);
  EXPECT_NE(output.text().find("VexoComSrvImpl::getPartAtt"), std::string::npos)
      << "outside the checks the failing call is printed: " << output.text();
}

TEST_F(ProjectTest, TransformationMatrix) {
  // Part 1A4: at (4000, 2000, 2700), direction y, normal z; so its y axis is z x y = -x.
  AcGeMatrix3d expected;
  // The axes are x along the direction, y as the normal crossed with the direction (here -x), and
  // z along the normal.
  expected.setCoordSystem({4000, 2000, 2700}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(link.GetTransformationMatrix(Entity("1A4")).isEqualTo(expected));

  AcDbBlockReference* reference = nullptr;
  // Handle 30 is a block reference, whose matrix is its block transform. It is closed right away
  // so that TearDown finds no open object.
  ASSERT_EQ(acdbOpenObject(reference, Entity("30"), AcDb::kForRead), eOk);
  const AcGeMatrix3d block = reference->blockTransform();
  reference->close();
  EXPECT_EQ(link.GetTransformationMatrix(Entity("30")), block);

  cadhost::PrintCapture output;
  // For a line, which is not a part, the identity matrix is returned and the failure is printed.
  EXPECT_EQ(link.GetTransformationMatrix(Entity("10")), AcGeMatrix3d::kIdentity) << "a line is no part";
  EXPECT_NE(output.text().find("Can't set transformation matrix from object"), std::string::npos);
  output.clear();
  // A handle absent from the database cannot be opened, so the identity matrix is returned along
  // with the open failure text.
  EXPECT_EQ(link.GetTransformationMatrix(AcDbObjectId(acdbWorkingDatabase(), AcDbHandle(0xFFFFF))),
            AcGeMatrix3d::kIdentity);
  EXPECT_NE(output.text().find("Can't open object for reading"), std::string::npos);
}

}  // namespace

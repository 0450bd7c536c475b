// The installation: the product into the project, the insertion command queued with command echo off, the
// usage report, and keys and codes that must never reach the host's command line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cadhost/control.h"
#include "drawing/host_variables.h"
#include "platform/acad/status.h"
#include "platform/fault_switchboard.h"
#include "product_fixture.h"
#include "test_common/temp_folder.h"
#include "usage/control.h"
#include "vexor/control.h"

namespace {

class InstallationTest : public ProductTest {
 protected:
  // A session whose export of one device with this ID was imported, with the user code given.
  void Imported(const std::string& id, const std::string& userCode) {
    TakeExport({DeviceXml({{"ID", "<ID>" + id + "</ID>"}})});
    conn->deviceElement.SetAttribute("UserCode", userCode);
    ASSERT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL")) << output->text();
    output->clear();
    vexor::ClearCalls();
    cadhost::ForgetQueuedTexts();
  }
  static bool ProjectWasAsked() {
    for (const vexor::Call& call : vexor::Calls())
      if (call.method == "manageProductData") return true;
    return false;
  }
  static short CommandEcho() {
    short value = -1;
    VXUtils::GetSysVarShort("CMDECHO", value);
    return value;
  }
};

TEST_F(InstallationTest, TheInsertionCommandIsQueuedWithCommandEchoOff) {
  for (const short echo : {1, 0}) {
    Imported("ABC", "BRON1");
    VXUtils::SetSysVarInt("CMDECHO", echo);
    EXPECT_EQ(0, conn->InstallSilencer()) << output->text();
    ASSERT_EQ(1u, cadhost::QueuedTexts().size());
    const cadhost::QueuedTextRecord& queued = cadhost::QueuedTexts()[0];
    EXPECT_EQ("VEXOSILX\nABC\nBRON1\n", queued.text);
    EXPECT_FALSE(queued.echo);
    EXPECT_EQ(0, queued.cmdecho) << "command echo is off while the text is handed over";
    EXPECT_EQ(echo, CommandEcho()) << "and back right after";
    EXPECT_TRUE(ProjectWasAsked());
    EXPECT_EQ("", output->text());
  }
}

// The work folder lies under "Büro", named in the ANSI code page as the plug-in names every path: the
// import writes its records there and Vexor finds the product all the same.
TEST_F(InstallationTest, AWorkFolderUnderAnAccentedFolderNameWorks) {
  test_common::TempFolder temp;
  const std::string office = temp.File("B\xC3\xBCro");  // on the file system, in UTF-8
  test_common::MakeFolders(office);
  TakeExport({DeviceXml({{"ID", "<ID>ABC</ID>"}})});
  conn->deviceElement.SetAttribute("UserCode", "BRON1");
  char ownFolder[sizeof conn->workFolder];
  std::memcpy(ownFolder, conn->workFolder, sizeof ownFolder);
  const std::string ansiOffice = temp.path() + "/B\xFCro";
  ASSERT_LT(ansiOffice.size(), sizeof conn->workFolder);
  std::strcpy(conn->workFolder, ansiOffice.c_str());

  EXPECT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL")) << output->text();
  EXPECT_TRUE(ReadRecord(WorkPath("output.qpd"), "dSilencerType", "ABC").found);
  EXPECT_NE("", test_common::ReadFile(office + "/output.qpd"));
  vexor::ClearCalls();
  EXPECT_EQ(0, conn->InstallSilencer()) << output->text();
  EXPECT_TRUE(ProjectWasAsked());
  EXPECT_EQ("", output->text());
  std::memcpy(conn->workFolder, ownFolder, sizeof ownFolder);
}

// A product whose ID holds "Ö", from a Windows-1252 export (one byte) or a UTF-8 one (two bytes): the key
// reaches Vexor as wide text through the ANSI code page, and Vexor finds the record the import wrote.
TEST_F(InstallationTest, AKeyOutsideAsciiIsInstalled) {
  for (const char* id : {"SIL-\xD6", "SIL-\xC3\x96"}) {
    Imported(id, "BRON1");
    EXPECT_EQ(0, conn->InstallSilencer()) << id << "\n" << output->text();
    EXPECT_TRUE(ProjectWasAsked());
    EXPECT_EQ(1u, cadhost::QueuedTexts().size());
    EXPECT_EQ("", output->text());
  }
}

TEST_F(InstallationTest, AnotherClassIsNotInstalled) {
  Imported("ABC", "BRON1");
  for (const char* className : {"dSupplyType", ""}) {
    conn->deviceElement.SetAttribute("QPDClassName", className);
    output->clear();
    EXPECT_EQ(-1, conn->InstallSilencer());
    EXPECT_EQ(std::string("\nBrondel Vexor plugin: Unsupported device class '") + className + "'\n", output->text());
  }
  EXPECT_FALSE(ProjectWasAsked());
  EXPECT_TRUE(cadhost::QueuedTexts().empty());
  conn->deviceElement = xml::Element();
  EXPECT_EQ(-1, conn->InstallSilencer());
}

TEST_F(InstallationTest, FailuresOfTheHost) {
  Imported("ABC", "BRON1");
  // The project does not take the product: nothing is queued.
  conn->deviceElement.SetAttribute("ProductFamilyKey", "NOPE");
  EXPECT_EQ(-1, conn->InstallSilencer());
  EXPECT_NE(std::string::npos,
            output->text().find("VxConn::InstallSilencer Can not add device to Vexor project. Product NOPE is not "
                                "found in the selected database."))
      << output->text();
  EXPECT_TRUE(cadhost::QueuedTexts().empty());

  // The host refuses the queued text: -1, said on the command line, and command echo is back.
  conn->deviceElement.SetAttribute("ProductFamilyKey", "ABC");
  output->clear();
  cadhost::RefuseQueuedInput(acad::eNotApplicable);
  EXPECT_EQ(-1, conn->InstallSilencer());
  EXPECT_NE(std::string::npos, output->text().find("VxConn::InstallSilencer The host did not take the insertion "
                                                   "command (error "))
      << output->text();
  EXPECT_EQ(1, CommandEcho());
  ASSERT_EQ(1u, cadhost::QueuedTexts().size());
  EXPECT_NE(0, cadhost::QueuedTexts()[0].status);
}

TEST_F(InstallationTest, TheUsageReporterHearsOfTheInstallation) {
  usage::Register();
  conn = std::make_unique<VxConn>();
  ASSERT_EQ(0, conn->Initialize());
  ASSERT_NE(nullptr, conn->usageReporter);
  Imported("ABC", "BRON1");
  usage::ClearCalls();
  EXPECT_EQ(0, conn->InstallSilencer());
  std::vector<usage::Call> calls = usage::Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("ReportInstallation", calls[0].method);
  // The product family key fills both of the caller's slots, between "Brondel" and "AutoCAD".
  EXPECT_NE(std::string::npos, usage::Describe(calls[0]).find("\"Brondel\", \"ABC\", \"ABC\", \"AutoCAD\""))
      << usage::Describe(calls[0]);

  // A reporter that fails after the hand-over: reported, and the installation still counts.
  Imported("ABC", "BRON1");
  ASSERT_TRUE(faults::Set("usage.ReportInstallation=0x80004005"));
  EXPECT_EQ(0, conn->InstallSilencer());
  EXPECT_NE(std::string::npos, output->text().find("InstallSilencer")) << output->text();
  EXPECT_EQ(1u, cadhost::QueuedTexts().size());

  // The host refuses the insertion command: said, -1, and the product now in the project is still reported.
  Imported("ABC", "BRON1");
  faults::ClearAll();
  usage::ClearCalls();
  cadhost::RefuseQueuedInput(acad::eNotApplicable);
  EXPECT_EQ(-1, conn->InstallSilencer());
  EXPECT_NE(std::string::npos, output->text().find("The host did not take the insertion command")) << output->text();
  calls = usage::Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("ReportInstallation", calls[0].method);
  conn.reset();
}

TEST_F(InstallationTest, KeysAndCodesThatWouldRunCommandsAreRefused) {
  const struct {
    std::string key;
    std::string code;
  } cases[] = {
      {"ABC\n_ERASE\nALL\n", "BRON1"}, {"A B", "BRON1"}, {"A\tB", "BRON1"}, {"ABC", "BR 1"},
      {"ABC", "BR\r1"},                {std::string(1020, 'K'), "BRON1"},
  };
  Imported("ABC", "BRON1");
  for (const auto& c : cases) {
    conn->deviceElement.SetAttribute("ProductFamilyKey", c.key);
    conn->deviceElement.SetAttribute("UserCode", c.code);
    output->clear();
    EXPECT_EQ(-1, conn->InstallSilencer()) << c.key;
    EXPECT_NE(std::string::npos, output->text().find("VxConn::InstallSilencer The ")) << output->text();
    EXPECT_EQ(std::string::npos, output->text().find("_ERASE\n")) << "shown escaped";
  }
  EXPECT_FALSE(ProjectWasAsked()) << "refused before the project is changed";
  EXPECT_TRUE(cadhost::QueuedTexts().empty());
  // The longest text that fits is queued.
  const std::string key(1023 - std::string("VEXOSILX\n\nBRON1\n").size(), 'K');
  Imported(key, "BRON1");
  EXPECT_EQ(0, conn->InstallSilencer()) << output->text();
  ASSERT_EQ(1u, cadhost::QueuedTexts().size());
  EXPECT_EQ(1023u, cadhost::QueuedTexts()[0].text.size());
}

}  // namespace

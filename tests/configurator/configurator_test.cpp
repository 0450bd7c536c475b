// The configurator program over HTTP on loopback: page, choice, export, database files and faults.
#include <gtest/gtest.h>
#include <qbase/qbase640.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "configurator/catalogue.h"
#include "configurator/database_files.h"
#include "xml/document.h"
#include "test_common/child_process.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "test_common/paths.h"
#include "test_common/temp_folder.h"

namespace {

using test_common::ConfiguratorProcess;
using test_common::HttpGet;
using test_common::ConfiguratorControl;
using test_common::HttpPost;
using test_common::HttpResult;
using test_common::ProgramPath;
using test_common::RunProgram;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// All tests of this fixture share one configurator process, created once per suite; TearDown posts
// the control route reset after each test, so the sessions and faults of one test do not reach the
// next.
class ConfiguratorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new ConfiguratorProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A port of zero or less means the process did not start, and every test then fails here with
  // the reason the process gave.
  void SetUp() override { ASSERT_GT(server_->port(), 0) << server_->error(); }
  void TearDown() override { ConfiguratorControl(*server_, "reset", ""); }
  static std::string Url(const std::string& path) { return server_->Base() + path; }
  static void Choose(const std::string& vxsid, const std::string& id) {
    // A failed assertion inside this helper returns from the helper only; the calling test goes
    // on, marked as failed.
    ASSERT_EQ(HttpPost(Url("/vexor/choose"), "vxsid=" + vxsid + "&id=" + id, "application/json").status, 200);
  }
  // Faults go through the control route, which needs the process's token, unlike the page routes.
  static void Fault(const std::string& form) { ASSERT_EQ(ConfiguratorControl(*server_, "fault", form).status, 200) << form; }
  static HttpResult Export(const std::string& vxsid) { return HttpGet(Url("/vexor/export/" + vxsid + ".xml")); }
  // A status other than 200 is recorded as a failure, but the body is still parsed and its root
  // element returned.
  static xml::Element ExportRoot(const std::string& vxsid, xml::Document& doc) {
    const HttpResult r = Export(vxsid);
    EXPECT_EQ(r.status, 200);
    doc.Parse(r.body);
    return doc.FirstChildElement();
  }
  static ConfiguratorProcess* server_;
};
ConfiguratorProcess* ConfiguratorTest::server_ = nullptr;

TEST_F(ConfiguratorTest, PageListsTheSilencersThatFitTheDuct) {
  // The airflow 150.5 checks that a fractional value is shown as given; only the 315 round
  // silencers may be listed, with no other diameter and no rectangular BSQ.
  const HttpResult round = HttpGet(Url("/vexor?action=ljudprog&vxsid=p1&diameter=315&airflow=150.5"));
  EXPECT_EQ(round.status, 200);
  EXPECT_TRUE(Contains(round.body, "Round duct \xC3\x98 315 mm, airflow 150.5 l/s"));
  EXPECT_TRUE(Contains(round.body, "BSR 315-600"));
  EXPECT_TRUE(Contains(round.body, "BSR 315-1200"));
  EXPECT_FALSE(Contains(round.body, "BSR 250-600"));
  EXPECT_FALSE(Contains(round.body, "BSQ "));
  // The page's form must carry the session id, so a choice posted from it lands in the same
  // session.
  EXPECT_TRUE(Contains(round.body, "name=\"vxsid\" value=\"p1\""));
  EXPECT_TRUE(Contains(round.body, "No silencer chosen yet"));
  // The description has a row of its own across every column (product, length, airflow, pressure drop and
  // the eight bands), so the table fits a narrow browser area.
  EXPECT_TRUE(Contains(round.body, "<td class=\"text\" colspan=\"12\">Circular silencer BSR 315-600")) << round.body;

  const HttpResult rect = HttpGet(Url("/vexor?action=ljudprog&vxsid=p2&width=500&height=300&airflow=600"));
  EXPECT_EQ(rect.status, 200);
  EXPECT_TRUE(Contains(rect.body, "BSQ 500x300-1000"));
  EXPECT_FALSE(Contains(rect.body, "BSQ 600x300"));

  // 317 matches no nominal size exactly, so the page says so and lists the sizes there are, 315
  // among them.
  const HttpResult none = HttpGet(Url("/vexor?action=ljudprog&vxsid=p3&diameter=317"));
  EXPECT_EQ(none.status, 200);
  EXPECT_TRUE(Contains(none.body, "No silencer fits this duct"));
  EXPECT_TRUE(Contains(none.body, "315"));  // the sizes there are
}

TEST_F(ConfiguratorTest, ChoiceIsShownOnThePageWithTheExportHint) {
  const HttpResult json = HttpPost(Url("/vexor/choose"), "vxsid=c1&id=BSR-315-1200", "application/json");
  EXPECT_EQ(json.status, 200);
  EXPECT_TRUE(Contains(json.body, "\"ok\":true"));
  EXPECT_TRUE(Contains(json.body, "\"productCode\":\"BSR 315-1200\""));
  const HttpResult page = HttpGet(Url("/vexor?action=ljudprog&vxsid=c1&diameter=315&airflow=150.5"));
  EXPECT_TRUE(Contains(page.body, "Chosen: BSR 315-1200"));
  EXPECT_TRUE(Contains(page.body, "Press Export"));
  // The chosen product's dimension sketch with its size and length, on the page and in the script's answer.
  EXPECT_TRUE(Contains(page.body, "aria-label=\"Dimension sketch\"")) << page.body;
  EXPECT_TRUE(Contains(page.body, "\xC3\x98 315</text>")) << page.body;
  EXPECT_TRUE(Contains(page.body, "L 1200</text>")) << page.body;
  EXPECT_TRUE(Contains(json.body, "\"sketch\":\"\\u003csvg")) << json.body;

  const HttpResult form = HttpPost(Url("/vexor/choose"), "vxsid=c2&id=BSR-315-600");  // without the page's script
  EXPECT_EQ(form.status, 200);
  // A form post without the JSON type is answered with the page itself, already showing the
  // choice.
  EXPECT_TRUE(Contains(form.body, "Chosen: BSR 315-600"));

  // Refused choices: an unknown product, an empty session id, one containing a space, and no
  // session id at all; each gets 400 and ok false.
  for (const char* bad : {"vxsid=c3&id=NO-SUCH", "vxsid=&id=BSR-315-600", "vxsid=a%20b&id=BSR-315-600", "id=BSR-315-600"}) {
    SCOPED_TRACE(bad);
    const HttpResult r = HttpPost(Url("/vexor/choose"), bad, "application/json");
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(Contains(r.body, "\"ok\":false"));
  }
}

TEST_F(ConfiguratorTest, OddQueriesGetAClearPageAndTheServerCarriesOn) {
  // 5000 digits give a diameter far beyond any integer, which must be refused as a bad diameter.
  const std::string longText(5000, '9');
  struct Case {
    std::string query;
    std::string says;
  };
  // Each query must get 400 and a page naming its problem. The cases are: no action or no session;
  // an unknown action; non-numeric, negative, exponent and empty diameters; both size kinds or
  // only half of one; a bad airflow; a non-ASCII session id; NUL and invalid bytes; a script in
  // the action that must come back escaped; and a direction mark before the number.
  const Case cases[] = {
      {"", "action=ljudprog"},
      {"?action=ljudprog", "session identifier"},
      {"?action=other&vxsid=a&diameter=315", "does not know the action"},
      {"?action=ljudprog&vxsid=a&diameter=abc", "diameter"},
      {"?action=ljudprog&vxsid=a&diameter=-315", "diameter"},
      {"?action=ljudprog&vxsid=a&diameter=1e3", "diameter"},
      {"?action=ljudprog&vxsid=a&diameter=", "diameter"},
      {"?action=ljudprog&vxsid=a&diameter=315&width=500&height=300", "not both"},
      {"?action=ljudprog&vxsid=a&width=500", "both a width and a height"},
      {"?action=ljudprog&vxsid=a", "no duct size"},
      {"?action=ljudprog&vxsid=a&diameter=315&airflow=lots", "airflow"},
      {"?action=ljudprog&vxsid=a&diameter=" + longText, "diameter"},
      {"?action=ljudprog&vxsid=%C3%A5%C3%A4%C3%B6&diameter=315", "not valid"},
      {"?action=ljudprog&vxsid=a&diameter=%00%FF%FE", "diameter"},
      {"?action=%3Cscript%3Ealert(1)%3C/script%3E&vxsid=a", "&lt;script&gt;"},
      {"?action=ljudprog&vxsid=a&diameter=%E2%80%AE315", "diameter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.substr(0, 100));
    const HttpResult r = HttpGet(Url("/vexor" + c.query));
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(Contains(r.body, "Cannot show silencers"));
    EXPECT_TRUE(Contains(r.body, c.says)) << r.body;
    // No case may echo a script tag unescaped, whichever field it came in.
    EXPECT_FALSE(Contains(r.body, "<script>alert"));
  }
  // An address longer than the server takes is refused, not fatal.
  EXPECT_GE(HttpGet(Url("/vexor?action=ljudprog&vxsid=" + std::string(100000, 'a'))).status, 400);
  // An ordinary request afterwards shows the server still answers after all the odd ones.
  EXPECT_EQ(HttpGet(Url("/vexor?action=ljudprog&vxsid=alive&diameter=315")).status, 200);
}

// Every element the plug-in reads, for a one-point round silencer, a round one and a rectangular one
// with measured points.
TEST_F(ConfiguratorTest, ExportOfEachKindCarriesWhatTheImportReads) {
  for (const std::string id : {"BSR-315-600", "BSRP-400-1200", "BSQ-500x300-1500"}) {
    SCOPED_TRACE(id);
    // A session id made from the product id keeps the three sessions apart: the hash modulo 100000
    // gives x followed by at most five digits.
    const std::string vxsid = "x" + std::to_string(std::hash<std::string>()(id) % 100000);
    Choose(vxsid, id);
    xml::Document doc;
    const xml::Element root = ExportRoot(vxsid, doc);
    // The export for a chosen product must hold no error element.
    EXPECT_TRUE(root.FirstChildElement("error", false).IsNull());
    // Both file URLs point back at this server and carry the session, so the files fetched belong
    // to the same choice.
    EXPECT_EQ(root.FirstChildElement("DdqFileUrl").GetText(), Url("/vexor/files/brondel.ddq?vxsid=" + vxsid));
    EXPECT_EQ(root.FirstChildElement("QpdFileUrl").GetText(), Url("/vexor/files/brondel.qpd?vxsid=" + vxsid));
    const std::vector<xml::Element> devices = root.ChildElements("device");
    ASSERT_EQ(devices.size(), 1u);
    const xml::Element d = devices[0];
    EXPECT_EQ(d.FirstChildElement("ID").GetText(), id);
    for (const char* text : {"ProductCodeALL", "DescriptionGBR", "QModelID", "qpdWeblink", "MarketArea", "Shape"})
      EXPECT_FALSE(d.FirstChildElement(text).GetText().empty()) << text;
    const xml::Element dim = d.FirstChildElement("AirDeviceDimData");
    for (const char* value : {"Fnc", "D1", "D2", "Qvmin", "Qvmax", "Dpmin", "Dpmax"})
      EXPECT_FALSE(dim.FirstChildElement(value).GetText().empty()) << value;
    // Fnc decides the curve form: 10 needs one DpCurve point with Qv and Dp, and any other value
    // must be 20 with at least two aDpCurves entries, each holding A, Dp and Qv.
    const int fnc = std::stoi(dim.FirstChildElement("Fnc").GetText());
    if (fnc == 10) {
      EXPECT_FALSE(d.FirstChildElement("DpCurve").FirstChildElement("Qv").GetText().empty());
      EXPECT_FALSE(d.FirstChildElement("DpCurve").FirstChildElement("Dp").GetText().empty());
    } else {
      EXPECT_EQ(fnc, 20);
      const auto curves = d.ChildElements("aDpCurves");
      EXPECT_GE(curves.size(), 2u);
      for (const xml::Element& c : curves)
        for (const char* value : {"A", "Dp", "Qv"}) EXPECT_FALSE(c.FirstChildElement(value).GetText().empty());
    }
    // All eight bands from Lw63 to Lw8000 must be filled in dLw, and each QvDpLwPoints entry must
    // reach Lw8000.
    for (const char* band : {"Lw63", "Lw125", "Lw250", "Lw500", "Lw1000", "Lw2000", "Lw4000", "Lw8000"})
      EXPECT_FALSE(d.FirstChildElement("dLw").FirstChildElement(band).GetText().empty()) << band;
    for (const xml::Element& p : d.ChildElements("QvDpLwPoints"))
      EXPECT_FALSE(p.FirstChildElement("Lw8000").GetText().empty());
  }
}

TEST_F(ConfiguratorTest, SessionWithoutAChoiceExportsAnErrorText) {
  // A session never chosen, one with an encoded space and a one-letter id each get a 200 export
  // with an error text and no device.
  for (const std::string vxsid : {"never-chosen", "bad%20id", "x"}) {
    SCOPED_TRACE(vxsid);
    xml::Document doc;
    const xml::Element root = ExportRoot(vxsid, doc);
    EXPECT_FALSE(root.FirstChildElement("error").GetText().empty());
    EXPECT_TRUE(root.FirstChildElement("device", false).IsNull());
  }
}

TEST_F(ConfiguratorTest, FaultsChangeTheExportOfTheirSessionOnly) {
  Choose("f1", "BSR-315-600");
  Choose("f2", "BSR-315-600");
  HttpGet(Url("/vexor?action=ljudprog&vxsid=f1&diameter=315&airflow=100"));  // the duct, for "devices"
  Fault("vxsid=f1&kind=error&value=Product withdrawn");
  Fault("vxsid=f1&kind=warning&value=Airflow above the range");
  // devices=3 asks for three device elements; the test checks that the first is the chosen product
  // and the second is the other silencer that fits the recorded duct.
  Fault("vxsid=f1&kind=devices&value=3");
  // Each missing fault drops the named element from every device, whether it sits directly under
  // device, like QModelID, or inside AirDeviceDimData, like Qvmax.
  Fault("vxsid=f1&kind=missing&value=QModelID");
  Fault("vxsid=f1&kind=missing&value=Qvmax");

  xml::Document doc;
  const xml::Element root = ExportRoot("f1", doc);
  EXPECT_EQ(root.FirstChildElement("error").GetText(), "Product withdrawn");
  EXPECT_EQ(root.FirstChildElement("warning").GetText(), "Airflow above the range");
  const auto devices = root.ChildElements("device");
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].FirstChildElement("ID").GetText(), "BSR-315-600");
  EXPECT_EQ(devices[1].FirstChildElement("ID").GetText(), "BSR-315-1200");  // the other one that fits
  for (const xml::Element& d : devices) {
    EXPECT_TRUE(d.FirstChildElement("QModelID", false).IsNull());
    EXPECT_TRUE(d.FirstChildElement("AirDeviceDimData").FirstChildElement("Qvmax", false).IsNull());
    EXPECT_EQ(d.FirstChildElement("Shape").GetText(), "0");
  }

  // Session f2 chose the same product but has no faults, so its export keeps one device and no
  // error.
  xml::Document other;
  const xml::Element clean = ExportRoot("f2", other);
  EXPECT_TRUE(clean.FirstChildElement("error", false).IsNull());
  EXPECT_EQ(clean.ChildElements("device").size(), 1u);

  // clear removes f1's faults, after which its export has no error element again.
  ASSERT_EQ(ConfiguratorControl(*server_, "clear", "vxsid=f1").status, 200);
  xml::Document cleared;
  EXPECT_TRUE(ExportRoot("f1", cleared).FirstChildElement("error", false).IsNull());
}

TEST_F(ConfiguratorTest, TransportAndFormatFaults) {
  Choose("t1", "BSQ-800x400-1000");
  // The export before any fault is kept, to show later that a fault aimed at the ddq file leaves
  // the export unchanged.
  const std::string whole = Export("t1").body;

  // malformed must make the export unparseable; each fault is cleared before the next one, so only
  // one acts at a time.
  Fault("vxsid=t1&kind=malformed");
  xml::Document doc;
  EXPECT_THROW(doc.Parse(Export("t1").body), xml::Exception);
  ConfiguratorControl(*server_, "clear", "vxsid=t1");

  // Shapes of export the plug-in must refuse or ignore: an error element without text, devices one level too
  // deep, a document without any element.
  Fault("vxsid=t1&kind=error");
  EXPECT_TRUE(Contains(Export("t1").body, "<error />")) << Export("t1").body;
  ConfiguratorControl(*server_, "clear", "vxsid=t1");
  Fault("vxsid=t1&kind=nested");
  xml::Document nested;
  const xml::Element nestedRoot = ExportRoot("t1", nested);
  EXPECT_TRUE(nestedRoot.FirstChildElement("device", false).IsNull());
  EXPECT_EQ(nestedRoot.FirstChildElement("products").FirstChildElement("device").FirstChildElement("ID").GetText(),
            "BSQ-800x400-1000");
  ConfiguratorControl(*server_, "clear", "vxsid=t1");
  Fault("vxsid=t1&kind=empty");
  // An empty export keeps the XML declaration but has no root element, so parsing succeeds and the
  // first element is null.
  const std::string empty = Export("t1").body;
  EXPECT_TRUE(Contains(empty, "<?xml")) << empty;
  EXPECT_FALSE(Contains(empty, "<VexorExport")) << empty;
  xml::Document none;
  none.Parse(empty);
  EXPECT_TRUE(none.FirstChildElement(false).IsNull());
  ConfiguratorControl(*server_, "clear", "vxsid=t1");

  // large pads the export to at least the given size, 300000 bytes here, while it must stay
  // well-formed.
  Fault("vxsid=t1&kind=large&value=300000");
  const HttpResult large = Export("t1");
  EXPECT_GE(large.body.size(), 300000u);
  EXPECT_NO_THROW(doc.Parse(large.body));
  ConfiguratorControl(*server_, "clear", "vxsid=t1");

  Fault("vxsid=t1&kind=http500");
  const HttpResult error = Export("t1");
  EXPECT_EQ(error.status, 500);
  EXPECT_TRUE(Contains(error.body, "<html>"));
  ConfiguratorControl(*server_, "clear", "vxsid=t1");

  // A cut aimed at ddq damages only that file's transfer.
  Fault("vxsid=t1&kind=cut&target=ddq");
  const HttpResult cut = HttpGet(Url("/vexor/files/brondel.ddq?vxsid=t1"));
  EXPECT_NE(cut.curlCode, 0);  // fewer bytes than announced
  EXPECT_EQ(Export("t1").body, whole);  // the export itself is untouched

  // Each of these fault forms must be answered 400.
  for (const char* bad : {"kind=nonsense", "kind=warning", "kind=devices&value=many", "kind=stall&value=100000",
                          "kind=error&value=x&target=ddq", "kind=cut&target=elsewhere", "vxsid=%3Cx%3E&kind=cut"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ConfiguratorControl(*server_, "fault", bad).status, 400);
  }
}

TEST_F(ConfiguratorTest, DatabaseFilesOpenWithTheProductDatabaseLibrary) {
  Choose("db", "BSR-315-600");
  test_common::TempFolder folder;
  const std::string ddq = folder.File("output.ddq"), qpd = folder.File("output.qpd");
  // Both files are written in binary, and each temporary stream closes at the end of its
  // statement, before the library opens the file.
  std::ofstream(ddq, std::ios::binary) << HttpGet(Url("/vexor/files/brondel.ddq?vxsid=db")).body;
  std::ofstream(qpd, std::ios::binary) << HttpGet(Url("/vexor/files/brondel.qpd?vxsid=db")).body;

  qbsetwarningmode(0);
  const QBHANDLE dictionary = ddq_opendatabase(ddq.c_str(), 1, 0);
  // A negative handle is treated as failure, and the library's last error text is shown with it.
  ASSERT_GE(dictionary, 0) << qblasterror();
  QBCLASSID classId = 0;
  // The dictionary alone must define the class dSilencerType before the database is opened from
  // both files.
  EXPECT_NE(ddq_classsymboltoID(dictionary, "dSilencerType", &classId), 0);
  const QBHANDLE database = qbopendatabase(ddq.c_str(), qpd.c_str(), 0);
  ASSERT_GE(database, 0) << qblasterror();
  // The set holds each model key once, even when several silencers share a model, and every key
  // must be found as a QMD record.
  std::set<std::string> models;
  for (const auto& s : configurator::LoadCatalogue(test_common::SamplePath("catalogue.xml")).silencers)
    models.insert(configurator::QModelKey(s.qmodelId));
  EXPECT_TRUE(models.count("BSR_ROUND"));  // written in small letters in the catalogue
  for (const std::string& key : models) {
    QBRECORD record = qbfindrec(database, "QMD", key.c_str(), 0);
    EXPECT_NE(record, nullptr) << key;
    qbreleaserec(record);
  }
  qbclosedatabase(database);
  ddq_releasedatabase(dictionary);
}

TEST(ConfiguratorProgram, StartUpProblemsAreReportedAndEndTheProgram) {
  test_common::TempFolder folder;
  const std::string bad = folder.File("bad.xml");
  test_common::WriteFile(bad, "<catalogue><silencer><ID>only an id</ID></silencer></catalogue>");
  const std::string program = ProgramPath("configurator");
  // A catalogue that fails to load must end the program with exit code 1 and put the catalogue's
  // path on standard error.
  const test_common::ProgramRun badCatalogue = RunProgram(program, {"--port", "0", "--catalogue", bad});
  EXPECT_EQ(badCatalogue.exitCode, 1);
  EXPECT_TRUE(Contains(badCatalogue.errors, bad)) << badCatalogue.errors;
  const test_common::ProgramRun noCatalogue =
      RunProgram(program, {"--port", "0", "--catalogue", folder.File("none.xml")});
  EXPECT_EQ(noCatalogue.exitCode, 1);
  EXPECT_TRUE(Contains(noCatalogue.errors, "none.xml")) << noCatalogue.errors;
  // Bad arguments, such as an unknown fault kind or a port above 65535, end the program with exit
  // code 2 instead.
  EXPECT_EQ(RunProgram(program, {"--fault", "nonsense"}).exitCode, 2);
  EXPECT_EQ(RunProgram(program, {"--port", "70000"}).exitCode, 2);
}

TEST(ConfiguratorProgram, ATakenPortIsAStartUpErrorAndTheFirstServerKeepsAnswering) {
  ConfiguratorProcess first;
  ASSERT_GT(first.port(), 0) << first.error();
  // A choice held only by the first server lets the loop below show that later requests still
  // reach it.
  ConfiguratorControl(first, "choose", "vxsid=owner1&id=BSR-100-600");
  const test_common::ProgramRun second =
      RunProgram(ProgramPath("configurator"), {"--quiet", "--port", std::to_string(first.port())});
  EXPECT_EQ(second.exitCode, 1);
  const std::string& errors = second.errors;
  // The error must name the address it tried and say that the port is taken.
  EXPECT_TRUE(Contains(errors, "127.0.0.1:" + std::to_string(first.port()))) << errors;
  EXPECT_TRUE(Contains(errors, "taken")) << errors;
  // Every later request still reaches the first server, which holds the choice.
  for (int i = 0; i < 8; ++i) {
    xml::Document doc;
    doc.Parse(HttpGet(first.Base() + "/vexor/export/owner1.xml").body);
    EXPECT_FALSE(doc.FirstChildElement().FirstChildElement("device", false).IsNull()) << i;
  }
}

// The temporary data folder goes on every way out: SIGTERM, Ctrl-C and a start-up error.
TEST(ConfiguratorProgram, ItsTemporaryDataFolderGoesOnEveryWayOut) {
  // For both SIGTERM and SIGINT, the data folder must exist in TMPDIR while the server runs, and
  // the server must exit 0 leaving TMPDIR empty.
  for (const int signal : {SIGTERM, SIGINT}) {
    test_common::TempFolder temp;
    // TMPDIR points the program's temporary data folder into a fresh test folder, so whatever is
    // left behind can be seen.
    test_common::ChildProcess server(ProgramPath("configurator"), {"--quiet", "--port", "0"}, {{"TMPDIR", temp.path()}});
    ASSERT_TRUE(server.ReadOutputUntil([](const std::string& out) { return Contains(out, "listening on"); },
                                       std::chrono::seconds(30)))
        << server.output();
    EXPECT_FALSE(std::filesystem::is_empty(temp.path())) << "the data folder is made in TMPDIR";
    const test_common::ProgramRun run = server.Stop(signal);
    EXPECT_EQ(run.exitCode, 0) << signal << run.errors;
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << signal;
  }
  // Third way out: a start-up that fails on a taken port must also leave TMPDIR empty.
  ConfiguratorProcess first;
  ASSERT_GT(first.port(), 0) << first.error();
  test_common::TempFolder temp;
  const test_common::ProgramRun taken = RunProgram(ProgramPath("configurator"),
                                                   {"--quiet", "--port", std::to_string(first.port())},
                                                   {{"TMPDIR", temp.path()}});
  EXPECT_EQ(taken.exitCode, 1) << taken.errors;
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// --data-dir names a folder that need not exist yet; one that cannot be made is said so.
TEST(ConfiguratorProgram, AMissingDataFolderIsMade) {
  test_common::TempFolder temp;
  // Neither level exists yet, so the program must create the parent folders too.
  const std::string data = temp.File("data/nested");
  {
    ConfiguratorProcess server({"--data-dir", data});
    ASSERT_GT(server.port(), 0) << server.error();
    EXPECT_EQ(HttpGet(server.Base() + "/vexor/files/brondel.qpd?vxsid=d1").status, 200);
  }
  EXPECT_TRUE(std::filesystem::exists(data + "/brondel.qpd")) << "a given folder is kept";
  // A regular file in the way makes file/data impossible to create, which must give exit code 1
  // and a message naming that path.
  test_common::WriteFile(temp.File("file"), "not a folder");
  const test_common::ProgramRun blocked =
      RunProgram(ProgramPath("configurator"), {"--quiet", "--port", "0", "--data-dir", temp.File("file/data")});
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_TRUE(Contains(blocked.errors, "cannot make the data folder " + temp.File("file/data"))) << blocked.errors;
}

TEST(ConfiguratorProgram, DatabaseSizeAddsFillerRecordsToAReadableDatabase) {
  // The qpd file must reach at least 1048576 bytes and still open as a database.
  ConfiguratorProcess server({"--database-size", "1048576"});
  ASSERT_GT(server.port(), 0) << server.error();
  test_common::TempFolder folder;
  const std::string ddq = folder.File("output.ddq"), qpd = folder.File("output.qpd");
  std::ofstream(ddq, std::ios::binary) << HttpGet(server.Base() + "/vexor/files/brondel.ddq?vxsid=s1").body;
  const std::string body = HttpGet(server.Base() + "/vexor/files/brondel.qpd?vxsid=s1").body;
  EXPECT_GE(body.size(), 1048576u);
  std::ofstream(qpd, std::ios::binary) << body;

  qbsetwarningmode(0);
  const QBHANDLE database = qbopendatabase(ddq.c_str(), qpd.c_str(), 0);
  ASSERT_GE(database, 0) << qblasterror();
  // The catalogue's models and the filler, up to the last one needed for the size.
  for (const char* key : {"BSR_ROUND", "FILLER-000001", "FILLER-000128"}) {
    QBRECORD record = qbfindrec(database, "QMD", key, 0);
    EXPECT_NE(record, nullptr) << key;
    qbreleaserec(record);
  }
  // Filler keys are numbered from FILLER-000001; for this size with the sample catalogue the last
  // one is FILLER-000128, and FILLER-000129 must not exist.
  EXPECT_EQ(qbfindrec(database, "QMD", "FILLER-000129", 0), nullptr);
  qbclosedatabase(database);
  // A negative size is a usage error with exit code 2.
  EXPECT_EQ(RunProgram(ProgramPath("configurator"), {"--database-size", "-5"}).exitCode, 2);
}

TEST(ConfiguratorProgram, FaultsGivenAtStartApplyToEverySession) {
  // Each start-time fault is written as kind=value@target; here a warning goes on every export and
  // a 500 on the qpd file, while the ddq file still answers 200.
  ConfiguratorProcess server({"--fault", "warning=Prices are from 2019@export", "--fault", "http500@qpd"});
  ASSERT_GT(server.port(), 0) << server.error();
  ConfiguratorControl(server, "choose", "vxsid=g1&id=BSR-100-600");
  xml::Document doc;
  doc.Parse(HttpGet(server.Base() + "/vexor/export/g1.xml").body);
  EXPECT_EQ(doc.FirstChildElement().FirstChildElement("warning").GetText(), "Prices are from 2019");
  EXPECT_EQ(HttpGet(server.Base() + "/vexor/files/brondel.qpd?vxsid=g1").status, 500);
  EXPECT_EQ(HttpGet(server.Base() + "/vexor/files/brondel.ddq?vxsid=g1").status, 200);
  EXPECT_EQ(server.Stop(), 0);  // SIGTERM ends it cleanly
}

}  // namespace

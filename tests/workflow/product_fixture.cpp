/*
 * Runs the product steps in-process against one configurator per suite, which serves the import
 * catalogue, and gives each test a fresh VxConn session. SetUpTestSuite starts the server after
 * the workflow suite setup. SetUp checks the server's port and initializes the session. TearDown
 * drops the session before clearing faults and resetting the server. FileUrl, Fault, TakeExport
 * and WorkPath read `conn`, so they work only between SetUp and TearDown. The free helpers build
 * device XML from a fixed default and read records or keys back from a product database opened
 * read-only.
 */
#include "product_fixture.h"

#include <fstream>

#include "platform/fault_switchboard.h"
#include "qbase/qbase640.h"
#include "vexor/control.h"
#include "vexor/model.h"

// Shared by every test of the suite; null outside a suite run.
test_common::ConfiguratorProcess* ProductTest::server_ = nullptr;

void ProductTest::SetUpTestSuite() {
  WorkflowTest::SetUpTestSuite();
  // The null check keeps a repeated suite setup from starting a second process over the first.
  if (server_ == nullptr)
    server_ = new test_common::ConfiguratorProcess(
        {"--catalogue", std::string(BRONDEL_FIXTURES_DIR) + "/workflow/import_catalogue.xml"});
}

void ProductTest::TearDownTestSuite() {
  // Nulling the pointer after deleting lets the next suite's setup start a new process; the base
  // teardown comes last, the reverse of setup.
  delete server_;
  server_ = nullptr;
  WorkflowTest::TearDownTestSuite();
}

void ProductTest::SetUp() {
  WorkflowTest::SetUp();
  // A port of zero or less means the process did not start; the assertion stops the test before
  // Initialize and prints the server's error.
  ASSERT_GT(server_->port(), 0) << server_->error();
  conn = std::make_unique<VxConn>();
  // The session identifier and work folder that FileUrl, Fault and WorkPath use are only valid
  // once Initialize has returned 0.
  ASSERT_EQ(conn->Initialize(), 0);
}

void ProductTest::TearDown() {
  conn.reset();
  faults::ClearAll();
  // The status of the reset is not checked, unlike Fault's, so a failing reset does not fail the
  // finished test.
  test_common::ConfiguratorControl(*server_, "reset", "");
  cadhost::RefuseQueuedInput(0);
  cadhost::ForgetQueuedTexts();
  WorkflowTest::TearDown();
}

std::string ProductTest::FileUrl(const std::string& name) const {
  // Example: name "brondel.ddq" and session "S1" give Base() +
  // "/vexor/files/brondel.ddq?vxsid=S1".
  return server_->Base() + "/vexor/files/" + name + "?vxsid=" + conn->sessionId;
}

void ProductTest::Fault(const std::string& form) const {
  // "kind=noclass" is sent as "vxsid=<session>&kind=noclass"; any status but 200 fails the test
  // and prints the form.
  ASSERT_EQ(test_common::ConfiguratorControl(*server_, "fault", "vxsid=" + conn->sessionId + "&" + form).status,
            200)
      << form;
}

void ProductTest::TakeExport(const std::vector<std::string>& devices, std::string ddqUrl, std::string qpdUrl) {
  if (ddqUrl.empty()) ddqUrl = FileUrl("brondel.ddq");
  if (qpdUrl.empty()) qpdUrl = FileUrl("brondel.qpd");
  // Device texts are pasted in verbatim, one per line and without escaping, so each must already
  // be well-formed XML.
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<VexorExport>\n<DdqFileUrl>" + ddqUrl +
                     "</DdqFileUrl>\n<QpdFileUrl>" + qpdUrl + "</QpdFileUrl>\n";
  for (const std::string& device : devices) text += device + "\n";
  text += "</VexorExport>\n";
  {
    // The inner block closes the stream, which flushes the file before GetResultsFromConfigurator
    // runs; binary mode keeps "\n" unconverted.
    std::ofstream file(WorkPath("output.xml"), std::ios::binary);
    file << text;
  }
  // A nonzero result fails the test and prints the export that was written.
  ASSERT_EQ(conn->GetResultsFromConfigurator(nullptr), 0) << text;
  // Later checks then see only output produced after the export.
  output->clear();
}

// Only QPDClass nodes whose Name is dSilencerType change. Their Part children are dropped and the
// other children keep their order ahead of the new parts. Example: {"BRON1", ""} gives a Part with
// Usercode BRON1 and Productfamilykey KEY-BRON1, then a Part with only Productfamilykey "KEY-".
void ProductTest::SetProjectUserCodes(const std::vector<std::string>& codes) {
  vexor::Model& model = vexor::CurrentModel();
  for (vexor::Node& node : model.project.children) {
    if (node.name != "QPDClass" || node.TextAt("Name") != "dSilencerType") continue;
    std::vector<vexor::Node> kept;
    for (vexor::Node& child : node.children)
      if (child.name != "Part") kept.push_back(child);
    for (const std::string& code : codes) {
      vexor::Node part("Part");
      if (!code.empty()) part.children.emplace_back("Usercode", code);
      part.children.emplace_back("Productfamilykey", "KEY-" + code);
      kept.push_back(part);
    }
    node.children = kept;
  }
}

namespace {

const std::vector<std::pair<std::string, std::string>>& DefaultDevice() {
  // A vector rather than a map, so DeviceXml emits the elements in this order; it is built once,
  // on the first call.
  static const std::vector<std::pair<std::string, std::string>> device = {
      {"ID", "<ID>T-ABC</ID>"},
      {"ProductCodeALL", "<ProductCodeALL>T abc</ProductCodeALL>"},
      {"DescriptionGBR", "<DescriptionGBR>Silencer, English</DescriptionGBR>"},
      {"DescriptionFIN", "<DescriptionFIN>Vaimennin</DescriptionFIN>"},
      {"DescriptionUS", "<DescriptionUS>Silencer, US</DescriptionUS>"},
      {"qpdWeblink", "<qpdWeblink>https://x.example/p</qpdWeblink>"},
      {"qpdWeblinkGBR", "<qpdWeblinkGBR>https://x.example/uk</qpdWeblinkGBR>"},
      {"qpdWeblinkBRA", "<qpdWeblinkBRA>https://x.example/br</qpdWeblinkBRA>"},
      {"MarketArea", "<MarketArea>EU</MarketArea>"},
      {"QModelID", "<QModelID>abc</QModelID>"},
      {"QmodelParams", "<QmodelParams><a>1</a><b></b><c>x</c></QmodelParams>"},
      {"AirDeviceDimData", DimensionsXml("10", "0.5", "150.25")},
      {"DpCurve", "<DpCurve><Qv>120</Qv><Dp>35.5</Dp></DpCurve>"},
      {"QvDpLwPoints",
       "<QvDpLwPoints><Qv>50</Qv><Dp>6.25</Dp><Lw63>40</Lw63><Lw125>41</Lw125><Lw250>42</Lw250><Lw500>43</Lw500>"
       "<Lw1000>44</Lw1000><Lw2000>45</Lw2000><Lw4000>46</Lw4000><Lw8000>300</Lw8000></QvDpLwPoints>"
       "<QvDpLwPoints><Qv>100.5</Qv><Dp>25</Dp><Lw63>50</Lw63><Lw125>51</Lw125><Lw250>52</Lw250><Lw500>53</Lw500>"
       "<Lw1000>54</Lw1000><Lw2000>55</Lw2000><Lw4000>56</Lw4000><Lw8000>57</Lw8000></QvDpLwPoints>"},
      {"dLw",
       "<dLw><Lw63>3</Lw63><Lw125>5</Lw125><Lw250>10</Lw250><Lw500>18</Lw500><Lw1000>24</Lw1000><Lw2000>21</Lw2000>"
       "<Lw4000>14</Lw4000><Lw8000>10</Lw8000></dLw>"},
      {"Shape", "<Shape>0</Shape><Shape>1</Shape>"},
  };
  return device;
}

}  // namespace

std::string DimensionsXml(const char* fnc, const char* dpmin, const char* dpmax) {
  return std::string("<AirDeviceDimData><Fnc>") + fnc + "</Fnc><D1>200</D1><D2>0</D2><Qvmin>10.5</Qvmin>" +
         "<Qvmax>300</Qvmax><Dpmin>" + dpmin + "</Dpmin><Dpmax>" + dpmax + "</Dpmax></AirDeviceDimData>";
}

// Example: {{"MarketArea", ""}, {"Extra", "<Extra/>"}} drops MarketArea and appends <Extra/> after
// Shape. Unknown names are appended in the map's sorted key order.
std::string DeviceXml(const std::map<std::string, std::string>& changes) {
  std::string text = "<device>";
  for (const auto& element : DefaultDevice()) {
    const auto changed = changes.find(element.first);
    text += changed != changes.end() ? changed->second : element.second;
  }
  for (const auto& change : changes) {
    bool known = false;
    // Linear scan over the default names; a change is appended only if no default element carries
    // its name.
    for (const auto& element : DefaultDevice()) known = known || element.first == change.first;
    if (!known) text += change.second;
  }
  return text + "</device>";
}

StoredRecord ReadRecord(const std::string& databasePath, const std::string& classSymbol, const std::string& key) {
  StoredRecord stored;
  const QBHANDLE database = qbopendatabase("", databasePath.c_str(), QB_OPEN_READONLY);
  // If the database does not open, the result has found false and no attributes.
  if (database < 0) return stored;
  QBRECORD record = qbfindrec(database, classSymbol.c_str(), key.c_str(), 0);
  if (record != nullptr) {
    stored.found = true;
    const int numbers = qbgetattnumbercount(record);
    for (int i = 0; i < numbers; ++i) {
      const auto number = static_cast<std::int16_t>(qbgetattnumber(record, i));
      // The first call, with a null buffer, gives the attribute's byte length; the second call
      // fills a buffer of that length.
      std::string bytes(static_cast<std::size_t>(qbgetatt(record, number, nullptr, 0)), '\0');
      qbgetatt(record, number, bytes.data(), static_cast<std::int32_t>(bytes.size()));
      stored.attributes[number] = {qbgetattcount(record, number), bytes};
    }
    // The record is released only when one was found, and the database is closed on every path
    // after a successful open.
    qbreleaserec(record);
  }
  qbclosedatabase(database);
  return stored;
}

std::vector<std::string> RecordKeys(const std::string& databasePath, const std::string& classSymbol) {
  std::vector<std::string> keys;
  const QBHANDLE database = qbopendatabase("", databasePath.c_str(), QB_OPEN_READONLY);
  if (database < 0) return keys;
  // Keys are read by index until the length query turns negative.
  for (std::int32_t i = 0;; ++i) {
    const std::int32_t length = qbgetreckey(database, classSymbol.c_str(), i, nullptr, 0);
    if (length < 0) break;
    // One extra byte leaves room for the terminator the library writes; the resize then drops it.
    std::string key(static_cast<std::size_t>(length) + 1, '\0');
    qbgetreckey(database, classSymbol.c_str(), i, key.data(), length + 1);
    key.resize(static_cast<std::size_t>(length));
    keys.push_back(key);
  }
  qbclosedatabase(database);
  return keys;
}

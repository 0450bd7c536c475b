// The product steps in-process (registration, import, installation): the workflow fixture plus a session, the
// configurator serving the import test catalogue on loopback, exports written by the test, and records read
// back from the product database with the database library.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "workflow_fixture.h"

class ProductTest : public WorkflowTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes an export with these device elements (XML texts) into the work folder and takes it into the
  // session. The file addresses default to the configurator's files for this session.
  void TakeExport(const std::vector<std::string>& devices, std::string ddqUrl = "", std::string qpdUrl = "");
  // The configurator's address of one of its files for this session.
  std::string FileUrl(const std::string& name) const;
  // Switches a configurator fault for this session ("kind=noclass").
  void Fault(const std::string& form) const;
  std::string WorkPath(const char* name) const { return std::string(conn->workFolder) + "/" + name; }
  // The project's silencer parts get these user codes (and no others); "" makes a part without a code.
  static void SetProjectUserCodes(const std::vector<std::string>& codes);

  std::unique_ptr<VxConn> conn;
  static test_common::ConfiguratorProcess* server_;
};

// A device element: the default one below with changes, element name -> XML of that element (all its
// occurrences); "" leaves it out, a name the default lacks is added at the end.
//   ID T-ABC, ProductCodeALL "T abc", DescriptionGBR/FIN/US, qpdWeblink, qpdWeblinkGBR/BRA, MarketArea EU,
//   QModelID abc, QmodelParams a=1, b (no text), c=x; AirDeviceDimData Fnc 10, D1 200, D2 0, Qvmin 10.5,
//   Qvmax 300, Dpmin 0.5, Dpmax 150.25; DpCurve 120/35.5; two QvDpLwPoints, one dLw, Shape 0 and 1.
std::string DeviceXml(const std::map<std::string, std::string>& changes = {});
// The AirDeviceDimData element with these texts.
std::string DimensionsXml(const char* fnc, const char* dpmin, const char* dpmax);

// A record as stored: attribute number -> (element count, bytes).
struct StoredRecord {
  bool found = false;
  std::map<int, std::pair<int, std::string>> attributes;
};
StoredRecord ReadRecord(const std::string& databasePath, const std::string& classSymbol, const std::string& key);
// The keys of a class in the database, in key order.
std::vector<std::string> RecordKeys(const std::string& databasePath, const std::string& classSymbol);

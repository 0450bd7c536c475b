// The configurator's export as the command takes it: the document is the work folder's "output.xml", read by
// the results step, and the device import then downloads the dictionary and database it names (served here
// on loopback) and writes every exported device into that real database file. Input: the export document;
// "@BASE@" in it stands for the address of the loopback server, which serves "/brondel.ddq" and
// "/brondel.qpd" (any other path is 404). BRONDEL_FUZZ_VERBOSE=1 prints each session's command line.
//
// Everything around the steps is real: the host runtime with the office drawing, the Vexor stand-in on its
// model, the database library. Message boxes are answered Yes. After each run the session has released every
// object it opened and every reference it took.
#include <httplib.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "cadhost/control.h"
#include "cadhost/drawing.h"
#include "configurator/catalogue.h"
#include "configurator/database_files.h"
#include "fuzz_files.h"
#include "modules/plugin_names.h"
#include "platform/win/message_box.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "workflow/vx_conn.h"

// The plug-in module's file name: no such module is loaded, so each session works in a temporary folder.
const char* PluginModuleFileName() { return kPluginFileName; }

namespace {

std::string serverBase;
cadhost::PrintCapture* commandLine = nullptr;

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The loopback server of the database files, for the life of the process.
void StartFileServer(const std::string& dictionary, const std::string& database) {
  auto* server = new httplib::Server;
  server->set_tcp_nodelay(true);  // headers and body go at once: no wait for the client's delayed ack
  server->Get("/brondel.ddq", [dictionary](const httplib::Request&, httplib::Response& res) {
    res.set_content(dictionary, "application/octet-stream");
  });
  server->Get("/brondel.qpd", [database](const httplib::Request&, httplib::Response& res) {
    res.set_content(database, "application/octet-stream");
  });
  const int port = server->bind_to_any_port("127.0.0.1");
  if (port <= 0) Fail("export fuzzer: cannot bind the file server");
  std::thread([server] { server->listen_after_bind(); }).detach();
  serverBase = "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string scratch = fuzz::ScratchFolder();
  setenv("TMPDIR", scratch.c_str(), 1);  // the sessions' work folders

  const configurator::Catalogue catalogue = configurator::LoadCatalogue(
      std::string(BRONDEL_SOURCE_DIR) + "/tests/fixtures/workflow/import_catalogue.xml");
  const configurator::DatabaseFiles files = configurator::BuildDatabaseFiles(catalogue, scratch);
  StartFileServer(fuzz::ReadBytes(files.dictionaryPath), fuzz::ReadBytes(files.databasePath));

  std::string error;
  if (!cadhost::OpenDrawing(std::string(BRONDEL_SOURCE_DIR) + "/samples/office_drawing.xml", error))
    Fail(error.c_str());
  vexor::Start(vexor::ParseModel(cadhost::DrawingSection("VexorModel")));
  win::SetMessageBoxAnswerSource([](const win::MessageBoxRequest&) { return win::IDYES; });
  commandLine = new cadhost::PrintCapture;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string document(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = document.find("@BASE@"); at != std::string::npos; at = document.find("@BASE@", at))
    document.replace(at, 6, serverBase);
  {
    VxConn conn;
    if (conn.Initialize() != 0) Fail("export fuzzer: the session does not start");
    if (!fuzz::WriteBytes(std::string(conn.workFolder) + "/output.xml", document))
      Fail("export fuzzer: cannot write the export");
    if (conn.GetResultsFromConfigurator(nullptr) == 0) {
      if (conn.deviceElement.IsNull()) Fail("the results step succeeded without a device");
      conn.AddDeviceFromXMLToDatabase("BronSIL");
    }
  }
  // BRONDEL_FUZZ_VERBOSE=1 shows what the session printed, to follow a run by hand.
  if (getenv("BRONDEL_FUZZ_VERBOSE") != nullptr) std::fprintf(stderr, "%s\n", commandLine->text().c_str());
  commandLine->clear();
  if (cadhost::OpenObjectCount() != 0) Fail("the session left drawing objects open");
  if (vexor::ClientReferences() != 0) Fail("the session kept references to the Vexor application");
  return 0;
}

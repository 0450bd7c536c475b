// The configurator stand-in's queries: the page's address, the choice's form and the control routes' forms,
// any of which a web page can send. Input: a query text ("action=ljudprog&vxsid=...&diameter=315"), parsed
// as the server parses it, then given to what the server's routes do with their parameters.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "configurator/catalogue.h"
#include "configurator/export_document.h"
#include "configurator/faults.h"
#include "configurator/page.h"
#include "configurator/session_store.h"
#include "configurator/text_codec.h"

namespace {

const configurator::Catalogue* catalogue = nullptr;

std::string Param(const httplib::Params& params, const char* key) {
  const auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  catalogue = new configurator::Catalogue(
      configurator::LoadCatalogue(std::string(BRONDEL_SOURCE_DIR) + "/tests/fixtures/workflow/import_catalogue.xml"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string query(reinterpret_cast<const char*>(data), size);
  httplib::Params params;
  httplib::detail::parse_query_text(query, params);

  // The page.
  configurator::SessionStore sessions;
  const configurator::DuctRequest request = configurator::ReadDuctRequest(configurator::PageQueryOf(params));
  if (request.duct) sessions.RememberDuct(request.vxsid, *request.duct);
  configurator::RenderPage(*catalogue, request, sessions.ChoiceOf(request.vxsid));

  // The choice.
  const std::string vxsid = Param(params, "vxsid");
  const std::string id = Param(params, "id");
  const configurator::Silencer* chosen = catalogue->Find(id);
  const bool validSession = configurator::IsValidSessionId(vxsid);
  if (validSession && chosen != nullptr) {
    sessions.Choose(vxsid, id);
    configurator::JsonString(chosen->description);
    configurator::DimensionSketch(*chosen);
  }
  configurator::RenderChoicePage(chosen, validSession ? "" : "The choice carries no valid session identifier.");
  configurator::SanitiseUtf8(query);
  configurator::EscapeHtml(id);

  // The control routes' fault switch, the fault text of the command line, the blob's size.
  std::string error;
  const auto fault = configurator::MakeFault(Param(params, "kind"), Param(params, "value"), Param(params, "target"),
                                             &error);
  if (!fault && error.empty()) std::abort();  // a refused fault says why
  configurator::ParseFault(query, &error);
  configurator::ParsePositiveDecimal(Param(params, "bytes"));

  // The export of a chosen product under the faults that do not grow it without bound.
  if (chosen != nullptr && fault && fault->kind != configurator::FaultKind::kLarge &&
      fault->kind != configurator::FaultKind::kDevices) {
    if (validSession) sessions.AddFault(vxsid, *fault);
    configurator::ExportRequest exportRequest;
    exportRequest.devices = {chosen};
    exportRequest.ddqUrl = "http://127.0.0.1:1/vexor/files/brondel.ddq?vxsid=" + vxsid;
    exportRequest.qpdUrl = "http://127.0.0.1:1/vexor/files/brondel.qpd?vxsid=" + vxsid;
    exportRequest.faults = sessions.FaultsFor(vxsid);
    configurator::BuildExport(exportRequest);
  }
  return 0;
}

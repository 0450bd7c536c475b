// The Vexor stand-in's request documents (createPart, createConnectionStub, erasePart, movePart,
// manageProductData) and its model documents, as a client and a drawing hand them over. Input: one XML
// document, given to every request kind in turn (a request of one kind is garbage to the others) and read as
// a model. A refused request leaves the model as it was; a model read is written back as it was read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "qbase/product_database.h"
#include "qbase/qbase640.h"
#include "qbase/silencer_dictionary.h"
#include "vexor/model.h"
#include "vexor/requests.h"

namespace {

const vexor::Model* office = nullptr;

void RefusedLeavesModelAlone(int result, const vexor::Model& model, const std::string& before, const char* kind,
                             const std::string& error) {
  if (result == 0) return;
  if (error.empty()) {
    std::fprintf(stderr, "%s refused without a reason\n", kind);
    std::abort();
  }
  if (vexor::WriteModel(model) != before) {
    std::fprintf(stderr, "a refused %s changed the model: %s\n", kind, error.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qbsetwarningmode(0);
  office = new vexor::Model(vexor::LoadModelFile(std::string(BRONDEL_SOURCE_DIR) + "/tests/fixtures/vexor/office.xml"));
  // Product databases that manageProductData requests name by relative path: brondel.qpd beside its dictionary.
  const std::string folder = fuzz::ScratchFolder();
  if (chdir(folder.c_str()) != 0) std::abort();
  std::string error;
  if (!qbase::CreateSilencerDictionary("brondel.ddq", &error) || !qbase::ProductDatabase::Create("brondel.qpd", &error))
    std::abort();
  QBHANDLE ddq = ddq_opendatabase("brondel.ddq", 1, 0);
  QBHANDLE db = qbopendatabase("brondel.ddq", "brondel.qpd", 0);
  QBCLASSID classId = 0;
  if (ddq < 0 || db < 0 || ddq_classsymboltoID(ddq, "dSilencerType", &classId) == 0) std::abort();
  QBRECORD record = qbcreaterec(db, &classId, "SIL-400-1500");
  if (record == nullptr || qbsaverec(db, record) != 0) std::abort();
  qbreleaserec(record);
  qbclosedatabase(db);
  ddq_releasedatabase(ddq);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string request(reinterpret_cast<const char*>(data), size);
  vexor::Model model = *office;
  const std::string before = vexor::WriteModel(model);
  auto nextId = [&model] { return model.NextPartId(); };
  std::string id, error;
  std::vector<std::string> parts;

  RefusedLeavesModelAlone(vexor::CreatePartFromRequest(model, request, nextId, &id, &error), model, before,
                          "createPart", error);
  model = *office;
  error.clear();
  RefusedLeavesModelAlone(vexor::CreateConnectionStubFromRequest(model, request, nextId, &id, &error), model, before,
                          "createConnectionStub", error);
  model = *office;
  error.clear();
  RefusedLeavesModelAlone(vexor::ErasePartsFromRequest(model, request, &parts, &error), model, before, "erasePart",
                          error);
  model = *office;
  error.clear();
  RefusedLeavesModelAlone(vexor::MovePartsFromRequest(model, request, &parts, &error), model, before, "movePart",
                          error);
  model = *office;
  error.clear();
  RefusedLeavesModelAlone(
      vexor::ManageProductDataFromRequest(model, request, [](int variable) { return variable == 0; }, &error), model,
      before, "manageProductData", error);

  try {
    const vexor::Model read = vexor::ParseModel(request);
    const std::string written = vexor::WriteModel(read);
    if (vexor::WriteModel(vexor::ParseModel(written)) != written) {
      std::fprintf(stderr, "a model written does not read back as it was\n");
      std::abort();
    }
  } catch (const vexor::ModelError&) {
  }
  return 0;
}

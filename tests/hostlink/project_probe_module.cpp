// A test application for cadhost: its command PROBEPROJECT runs the host link's project operations and the
// drawing utilities against the open drawing and the running Vexor stand-in, and prints what they answered.
#include <cstdio>
#include <string>

#include "drawing/matrix_text.h"
#include "drawing/xdata_store.h"
#include "platform/acad/app.h"
#include "platform/acad/docman.h"
#include "platform/acad/registry.h"
#include "platform/acad/selection.h"
#include "support/diagnostics.h"
#include "hostlink/vx_com_utils.h"
#include "test_common/probe_command_module.h"

namespace {

// Group name handed, with the command name and handler, to the shared probe entry point at the end
// of this file.
constexpr const wchar_t* kGroup = L"HOSTLINK_PROBE";

void ProbeProject() {
  VXComUtils host;
  // Prints Initialize's return value as it is; the run test expects 0 here.
  support::PrintToCommandLine("\nprobe: bound %d\n", host.Initialize());
  // Stops the probe when the project check fails. When the run test makes the project name read
  // fail, a warning box is answered OK and then this line is printed.
  if (!host.CheckVexorProject(20091200)) {
    support::PrintToCommandLine("probe: no usable project\n");
    return;
  }
  const wchar_t* prompts[] = {L"\nSelect a part: ", L""};
  acad::ads_name set, entity;
  // ":$" takes the prompt pair and ":S" allows a single pick; the run test's script answers with
  // the handle 1A4.
  if (acad::acedSSGet(L":$:S", prompts, nullptr, nullptr, set) != acad::RTNORM) {
    support::PrintToCommandLine("probe: nothing picked\n");
    return;
  }
  // Only the first entity of the single-pick set is used, and the set is freed once its name is
  // taken.
  acad::acedSSName(set, 0, entity);
  acad::acedSSFree(set);
  acad::AcDbObjectId id;
  acad::acdbGetObjectId(id, entity);
  const std::string part = host.GetPartIdFromObjectId(id);
  PartIdSet connected;
  host.GetAllConnectedParts(part, connected, true);
  support::PrintToCommandLine("probe: part %s connected to [%s]\n", part.c_str(),
                              VXComUtils::JoinPartIds(connected).c_str());
  // Column 3 holds the matrix's translation, so these three entries print the part's origin: 4000
  // 2000 2700 for 1A4 in the run test.
  const acad::AcGeMatrix3d matrix = host.GetTransformationMatrix(id);
  support::PrintToCommandLine("probe: origin %.1f %.1f %.1f\n", matrix(0, 3), matrix(1, 3), matrix(2, 3));

  try {
    // Written before the transaction starts, so the abort does not undo it. The read uses the key
    // in capitals, and the run test still expects "seen" back.
    VXUtils::SetXDataByHandle(part.c_str(), "Probe", "seen");
    support::PrintToCommandLine("probe: extended data %s\n", VXUtils::GetXDataByHandle(part.c_str(), "PROBE").c_str());
  } catch (const char* failure) {
    support::PrintToCommandLine("probe: %s\n", failure);
  }

  // Erased inside a transaction that is then aborted: model and drawing keep the part.
  acad::AcDbTransactionManager* transactions = acad::acDocManagerPtr()->curDocument()->transactionManager();
  // The transaction is started on the current document's manager, so the erase below is pending
  // inside it.
  transactions->startTransaction();
  const int erased = host.EraseParts(PartIdSet{part});
  // An empty answer under the empty default means the model no longer reports the part's ID.
  const bool goneInside = host.GetPartAttOrDefault(part, "/Part/ID", "").empty();
  acad::AcDbObjectId again;
  // When the handle is looked up without opening erased objects, the answer is eWasErased while
  // the erase is pending.
  const bool entityGoneInside =
      acad::acdbWorkingDatabase()->getObjectId(again, false, acad::AcDbHandle(part.c_str())) == acad::eWasErased;
  transactions->abortTransaction();
  const bool entityBack =
      acad::acdbWorkingDatabase()->getObjectId(again, false, acad::AcDbHandle(part.c_str())) == acad::eOk;
  support::PrintToCommandLine("probe: erase %d, part and entity gone inside %s %s, after abort part %s, entity %s\n",
                              erased, goneInside ? "yes" : "no", entityGoneInside ? "yes" : "no", host.GetPartAttOrDefault(part, "/Part/ID", "").c_str(),
                              entityBack ? "back" : "missing");
}

}  // namespace

// Exported with C linkage and default visibility so the host can find the entry point by its plain
// name.
extern "C" __attribute__((visibility("default"))) acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message,
                                                                                        void* packet) {
  return test_common::ProbeCommandEntryPoint(message, packet, kGroup, L"PROBEPROJECT", &ProbeProject);
}

/*
 * Shared steps for the request functions that turn a version shortfall or a nonzero host result
 * into an exception, so each caller handles all failures in one catch. CreatePartOrRaise and
 * CreateConnectionStubOrRaise hand a request to the host and copy its answer out.
 */
#include "hostlink/requests/part_request_frame.h"

#include "hostlink/vexo_com_srv.h"
#include "hostlink/vx_com_utils.h"

namespace {
const int kCustomPartMinVersion = 2005087;
const char* const kVersionTooOld = "Vexor version is too old";
const char* const kNoDetail = "";
}  // namespace

void RequireCustomPartHost(VXComUtils& link) {
  // The thrown value is a string literal, which callers catch with catch (...).
  if (link.GetVexorVersion() < kCustomPartMinVersion) throw kVersionTooOld;
}

void RaiseOnFailure(int result) {
  if (result != 0) throw kNoDetail;
}

// The host's answer is kept whatever the result: after a failure it is what the operation returns.
void CreatePartOrRaise(VexoComSrv* server, const std::string& request, std::string& newPartId) {
  std::string answer;
  // With no server the result is -1 without a call, so the answer stays empty and the function
  // raises.
  const int result = server ? server->createPart(request.c_str(), answer) : -1;
  newPartId = answer;
  RaiseOnFailure(result);
}

void CreateConnectionStubOrRaise(VexoComSrv* server, const std::string& request, std::string& answer) {
  std::string text;
  const int result = server ? server->createConnectionStub(request.c_str(), text) : -1;
  answer = text;
  RaiseOnFailure(result);
}

/*
 * Turns host failures on part requests into exceptions. RequireCustomPartHost throws when the host
 * version is below kCustomPartMinVersion. The create wrappers count a missing server as result -1
 * and throw through RaiseOnFailure on any nonzero result.
 */
#include "hostlink/part_request_frame.h"

#include "hostlink/vexo_com_srv.h"
#include "hostlink/vx_com_utils.h"

namespace {
const int kCustomPartMinVersion = 2005087;
const char* const kVersionTooOld = "Vexor version is too old";
const char* const kNoDetail = "";
}  // namespace

void RequireCustomPartHost(VXComUtils& link) {
  if (link.GetVexorVersion() < kCustomPartMinVersion) throw kVersionTooOld;
}

void RaiseOnFailure(int result) {
  if (result != 0) throw kNoDetail;
}

void CreatePartOrRaise(VexoComSrv* server, const std::string& request, std::string& newPartId) {
  std::string answer;
  RaiseOnFailure(server ? server->createPart(request.c_str(), answer) : -1);
  // Written only after a zero result, so on failure the caller's value stays as it was.
  newPartId = answer;
}

void CreateConnectionStubOrRaise(VexoComSrv* server, const std::string& request, std::string& answer) {
  std::string text;
  RaiseOnFailure(server ? server->createConnectionStub(request.c_str(), text) : -1);
  answer = text;
}

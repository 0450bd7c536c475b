// A cadhost module for the integration test: the command VXPROBE binds the Vexor server through VXComUtils,
// reads a duct's values through attribute paths, writes one back and prints what it found.
#include <string>

#include "platform/acad/app.h"
#include "platform/acad/print.h"
#include "platform/acad/registry.h"
#include "hostlink/vx_com_utils.h"
#include "test_common/probe_command_module.h"

namespace {

void Print(const std::string& text) {
  std::wstring wide(text.begin(), text.end());
  acad::acutPrintf(L"%ls\n", wide.c_str());
}

void Probe() {
  VXComUtils link;
  if (link.Initialize() != 0) {
    Print("probe: not bound");
    return;
  }
  link.SetLogFlags(true, true, false);
  Print("probe: version " + std::to_string(link.GetVexorVersion()));
  Print("probe: project " + link.GetPartAtt<std::string>("", "/dwg/epjfilename", false));
  Print("probe: diameter " + std::to_string(link.GetPartAttOrDefault("1A3", "/part/diameter", -1)));
  Print("probe: connections " + std::to_string(link.GetPartAttOrDefault("1A3", "Count(/Part/Connection)", -1)));
  Print("probe: write " + std::to_string(link.SetPartAtt("", "/dwg/flag/noPrjFileAccessCheck", 1, false)));
  int missing = 0;
  Print("probe: missing part " + std::to_string(link.GetPartAtt("FFF", "/Part/Type/ID", missing, false)));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message,
                                                                                        void* packet) {
  return test_common::ProbeCommandEntryPoint(message, packet, L"HOSTLINK_PROBE", L"VXPROBE", &Probe);
}

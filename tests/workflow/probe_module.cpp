// A cadhost application that runs the first steps of the silencer workflow on the open drawing: the command
// WFPROBE makes a session, lets the user pick a duct, takes the configurator's export and prints what each
// step gave. Settings from the environment:
//   WORKFLOW_PROBE_CONFIGURATOR=U the configurator's base address ("/export/<id>.xml" is appended)
// The tick count the session identifier is made from comes from the fault switch win.GetTickCount.
#include <cstdlib>
#include <string>

#include "modules/plugin_names.h"
#include "platform/acad/app.h"
#include "platform/acad/registry.h"
#include "support/diagnostics.h"
#include "workflow/vx_conn.h"
#include "test_common/probe_command_module.h"

const char* PluginModuleFileName() { return "workflow_probe.arx"; }

namespace {

void Probe() {
  VxConn conn;
  const int initialized = conn.Initialize();
  support::PrintToCommandLine("\nprobe: Initialize %d, session %s, work folder %s\n", initialized,
                              conn.sessionId.c_str(), conn.workFolder);
  if (initialized != 0) return;
  const int selected = SelectDuct(conn);
  support::PrintToCommandLine("\nprobe: SelectDuct %d\n", selected);
  if (selected != 0) return;
  support::PrintToCommandLine("probe: %s", conn.sessionDocument.FirstChildElement().Print().c_str());
  const char* base = std::getenv("WORKFLOW_PROBE_CONFIGURATOR");
  const std::string address = std::string(base != nullptr ? base : "") + "/export/" + conn.sessionId + ".xml";
  const int results = conn.GetResultsFromConfigurator(address.c_str());
  support::PrintToCommandLine("\nprobe: GetResultsFromConfigurator %d, device %s\n", results,
                              conn.deviceElement.IsNull()
                                  ? "none"
                                  : conn.deviceElement.FirstChildElement("ID").GetText().c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message,
                                                                                        void* packet) {
  return test_common::ProbeCommandEntryPoint(message, packet, L"WORKFLOW_PROBE", L"WFPROBE", &Probe);
}

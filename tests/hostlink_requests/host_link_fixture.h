// A bound host link against the Vexor stand-in running in this process with a small office model, as a
// session has it: every call logged, failures printed. What is printed on the command line is captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cadhost/control.h"
#include "platform/acad/geometry.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "vx_com_utils.h"

namespace host_link_test {

using acad::AcGePoint3d;
using acad::AcGeVector3d;

inline bool IsPartId(const std::string& id) { return !id.empty() && id != "0"; }

inline const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/requests/office.xml";
inline const AcGePoint3d kAt{4000, 3500, 2700};
inline const AcGeVector3d kAlongX{1, 0, 0};
inline const AcGeVector3d kUp{0, 0, 1};

class PartRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    vexor::ClearFaults();
    vexor::Start(vexor::LoadModelFile(kOffice));
    ASSERT_EQ(link.Initialize(), 0);
    // As a session runs: every call logged, failures printed.
    link.SetLogFlags(true, true, false);
    vexor::ClearCalls();
  }
  void TearDown() override {
    link.Uninitialize();
    vexor::Stop();
    vexor::ClearFaults();
  }

  std::string Read(const std::string& id, const char* path) {
    return link.GetPartAttOrDefault(id, path, "<missing>");
  }
  bool InModel(const std::string& id) { return vexor::CurrentModel().FindPart(id) != nullptr; }
  // The last request text a server method received.
  std::string LastRequest(const std::string& method) {
    for (auto it = vexor::Calls().rbegin(); it != vexor::Calls().rend(); ++it)
      if (it->method == method && !it->arguments.empty()) return it->arguments[0];
    return "";
  }

  VXComUtils link;
  cadhost::PrintCapture printed;
};

}  // namespace host_link_test

// The one fixture of the host-link tests: the Vexor stand-in running in this process with a model the test
// class chooses, and a link whose binding the tests can see. PartRequests binds it as a session has it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cadhost/control.h"
#include "hostlink/vx_com_utils.h"
#include "platform/acad/geometry.h"
#include "platform/fault_switchboard.h"
#include "vexor/control.h"
#include "vexor/model.h"

namespace hostlink_test {

using acad::AcGePoint3d;
using acad::AcGeVector3d;

// A small office model, and one with two duct runs to place new parts against.
inline const std::string kOfficeModel = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";
inline const std::string kRequestsModel = std::string(BRONDEL_FIXTURES_DIR) + "/requests/office.xml";

inline const AcGePoint3d kAt{4000, 3500, 2700};
inline const AcGeVector3d kAlongX{1, 0, 0};
inline const AcGeVector3d kUp{0, 0, 1};

inline bool IsPartId(const std::string& id) { return !id.empty() && id != "0"; }

class TestLink : public VXComUtils {
 public:
  bool IsBound() const { return server != nullptr; }
  VexoComSrv* Server() { return server.get(); }
};

// Unbound at the start of each test.
class HostLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    faults::ClearAll();
    vexor::Start(LoadModel());
    vexor::ClearCalls();
  }
  void TearDown() override {
    link.Uninitialize();
    vexor::Stop();
    faults::ClearAll();
    vexor::SetModelHooks({});
    EXPECT_EQ(vexor::ClientReferences(), 0) << "the link left a server reference behind";
  }
  // The model the stand-in starts with.
  virtual vexor::Model LoadModel() { return vexor::LoadModelFile(kOfficeModel); }

  // Binds, failing the test when that does not work.
  void Bind() { ASSERT_EQ(link.Initialize(), 0); }
  // Binds as a session runs: every call logged, failures printed; the calls of binding forgotten.
  void BindAsSession() {
    Bind();
    link.SetLogFlags(true, true, false);
    vexor::ClearCalls();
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

  TestLink link;
};

// Bound as a session, against the model with the two duct runs; what is printed on the command line is captured.
class PartRequests : public HostLinkTest {
 protected:
  void SetUp() override {
    HostLinkTest::SetUp();
    if (HasFatalFailure()) return;
    BindAsSession();
  }
  vexor::Model LoadModel() override { return vexor::LoadModelFile(kRequestsModel); }

  cadhost::PrintCapture printed;
};

}  // namespace hostlink_test

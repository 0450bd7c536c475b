// A running Vexor stand-in with the office model, and a VXComUtils whose binding tests can see.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cadhost/control.h"
#include "vexor/control.h"
#include "vx_com_utils.h"

class TestLink : public VXComUtils {
 public:
  bool IsBound() const { return server != nullptr; }
  VexoComSrv* Server() { return server.get(); }
};

class HostLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vexor::ClearFaults();
    vexor::Start(vexor::LoadModelFile(std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml"));
    vexor::ClearCalls();
  }
  void TearDown() override {
    link.Uninitialize();
    vexor::Stop();
    vexor::ClearFaults();
    vexor::SetModelHooks({});
    EXPECT_EQ(vexor::ClientReferences(), 0) << "the link left a server reference behind";
  }
  // Binds, failing the test when that does not work.
  void Bind() { ASSERT_EQ(link.Initialize(), 0); }

  TestLink link;
};

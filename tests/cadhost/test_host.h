// The CAD host the program tests run: the Linux build's cadhost, or (built with COMMAND_HOST_WINDOWS_BUILD) the
// Windows build's cadhost.exe under Wine, with that build's fixture modules (CADHOST_FIXTURE_DIR). The tests
// name files by their Linux paths; what the host prints names them as the host does.
#pragma once

#include <string>
#include <vector>

#include "test_common/cadhost_session.h"
#include "test_common/command_run.h"

namespace cadhost_test {

inline const test_common::CommandHost& TestHost() { return test_common::BuiltHost(); }

// A Linux path as the host names it.
inline std::string HostPath(const std::string& path) { return TestHost().HostPath(path); }

// A session of the test's host with these script lines.
inline test_common::CadhostSession Session(std::vector<std::string> lines = {}) {
  test_common::CadhostSession session(std::move(lines));
  session.Host(TestHost());
  return session;
}

}  // namespace cadhost_test

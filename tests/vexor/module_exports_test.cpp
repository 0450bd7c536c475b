// The Vexor stand-in's module as the host loads it on Windows: a DLL whose export table holds the host's
// entry point and nothing else (the library's functions come from brondel_vexor.dll).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_common/paths.h"
#include "test_common/pe_exports.h"

TEST(VexorModule, ExportsOnlyTheHostsEntryPoint) {
  const test_common::PeExports exports = test_common::ReadPeExports(test_common::ProgramPath("vexor_standin.arx"));
  ASSERT_EQ(exports.error, "");
  EXPECT_TRUE(exports.is64);
  EXPECT_EQ(exports.names, std::vector<std::string>{"acrxEntryPoint"});
  EXPECT_EQ(exports.ordinalsWithoutName, 0u);
}

// The Vexor stand-in's module as the host loads it on Windows: a DLL whose export table holds the host's
// entry point and nothing else (the library's functions come from brondel_vexor.dll).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "test_common/dll_exports.h"
#include "test_common/paths.h"

TEST(VexorModule, ExportsOnlyTheHostsEntryPoint) {
  EXPECT_EQ(test_common::DllExportNames(test_common::ProgramPath("vexor_standin.arx")),
            std::set<std::string>{"acrxEntryPoint"});
}

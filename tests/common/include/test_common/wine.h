// Whether the test runs under Wine rather than on Windows itself, for the few cases where Wine's Win32 is
// known to differ from what Windows documents. Every such case says why where it checks this.
#pragma once

namespace test_common {

// True only in a Windows build running under Wine (its ntdll exports wine_get_version).
bool UnderWine();

}  // namespace test_common

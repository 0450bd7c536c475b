// Where the library's calls ask the fault switches (qbase/faults.h).
#pragma once

namespace qbase {

// True when this call of `function` is to fail.
bool FaultHits(const char* function);

}  // namespace qbase

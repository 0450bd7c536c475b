// How many handles of the win port are open now, by kind: for tests that check a caller closes every handle
// it was given (a started program's process and thread handles, files), also on its ways out by exception.
#pragma once

#include <cstddef>

namespace win::posix {

struct OpenHandleCounts {
  std::size_t files = 0;
  std::size_t processes = 0;
  std::size_t threads = 0;
};

OpenHandleCounts CountOpenHandles();

}  // namespace win::posix

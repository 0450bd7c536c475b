// Small utilities of the plug-in's workflow.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace support {

// Centres a window on its parent or owner, or on the primary screen when it has none, without resizing it.
void CenterWindow(win::HWND window);

// Appends a copy of item (itemSize bytes) to the C-heap array *array of *count items, growing it. 0; -1 bad
// arguments; -2 no memory (array and count unchanged).
int AppendArrayItem(void** array, int* count, int itemSize, const void* item);

// The product version of a loaded module, found by file name, as text: the parts that are not 0, joined by
// "." (2019.6.1.0 gives "2019.6.1"). "" when the module or its version cannot be read.
std::string GetModuleVersionText(const char* moduleFileName);

// Takes and dispatches the calling thread's pending messages, as a host's command thread must while it waits.
void DispatchPendingMessages();

}  // namespace support

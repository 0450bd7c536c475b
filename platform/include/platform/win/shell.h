// The shell: hand a document or web address to the program the desktop opens it with.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr int SW_RESTORE = 9;

// Results of ShellExecuteA at or below 32 are errors.
inline constexpr std::intptr_t SE_ERR_FNF = 2;        // the opener program was not found
inline constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;   // nothing to open it with (an unsupported verb)

// Opens `file` with `verb` ("open" or null) without waiting for the program that shows it. Here the
// desktop's URL opener is started with `file` as its one argument, never through a shell: `xdg-open`,
// or the program named by the environment variable BRONDEL_URL_OPENER (tests use it). `parameters`,
// `directory` and `showCommand` are accepted as the platform takes them and change nothing here.
// A `file` beginning with '-' is refused, since the opener would read it as an option.
// Returns a value above 32 on success, else one of the errors above.
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand);

}  // namespace win

// The wide (UTF-16) calls of Windows for the tests that play a program outside the ANSI code page: in a file
// of their own, because <windows.h> and the port's headers name the same things.
#pragma once

#include <string>

namespace wide_calls {

// Sets (or, with null, removes) an environment variable of the process to a UTF-8 value.
void SetVariable(const char* name, const char* utf8);

// Loads a library by its UTF-8 path through LoadLibraryW; the module handle or null.
void* LoadLibraryUtf8(const std::string& utf8Path);

}  // namespace wide_calls

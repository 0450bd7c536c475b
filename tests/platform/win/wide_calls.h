// The few Windows calls the tests make themselves (wide names, as a program outside the ANSI code page has
// them; a child run): in a file of their own, because <windows.h> and the port's headers name the same things.
#pragma once

#include <string>

namespace wide_calls {

// Sets (or, with null, removes) an environment variable of the process to a UTF-8 value.
void SetVariable(const char* name, const char* utf8);

// Loads a library by its UTF-8 path through LoadLibraryW; the module handle or null.
void* LoadLibraryUtf8(const std::string& utf8Path);

// What an icon handle holds: its size in pixels and whether it has colours (a made monochrome icon has not).
struct IconFacts {
  int width = 0;
  int height = 0;
  bool colour = false;
};
bool ReadIcon(void* icon, IconFacts* facts);

// Runs program with the command-line arguments given and one more environment variable, waits for it (at most
// a minute) and gives its exit code; -1 when it did not start or end.
int RunWithVariable(const std::string& program, const std::string& arguments, const char* name, const char* value);

}  // namespace wide_calls

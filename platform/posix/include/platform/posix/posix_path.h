// Paths written as on Windows, found on a POSIX file system; for the POSIX implementation of the ports and
// for the stand-ins, never for the system itself.
//
// The system builds paths the Windows way ("folder\\file", names in any letter case) in the ANSI code page
// (Windows-1252); the file system here names files in UTF-8. The "A" calls of the win port convert at their
// edge: a path coming in goes through PosixPathOfAnsi, a name going out through AnsiFromUtf8, which refuses a
// name the code page cannot hold instead of handing out a name of another file.
#pragma once

#include <string>

namespace win::posix {

// The POSIX path of a UTF-8 path: '\\' and '/' both separate folders; each part that exists is found without
// regard to letter case (SameNameIgnoringCase; an exact match first, else the first match in the folder's
// order). From the first part that does not exist on, the parts are kept as written, so a file about to be
// created gets the caller's name. A relative path stays relative to the current folder. An empty or null
// path gives an empty text.
std::string PosixPathOf(const char* utf8Path);

// PosixPathOf of an ANSI (Windows-1252) path; every byte has a character in the code page. A path with a
// wildcard ('?' or '*'), which no file name on the platform holds, gives an empty text: the calls then fail
// with ERROR_INVALID_NAME. So a name handed out with '?' for characters the code page lacks (as
// FindNextFileA does) can never name another file.
std::string PosixPathOfAnsi(const char* ansiPath);

// The ANSI text of a UTF-8 name for listing it: as AnsiFromUtf8, but characters the code page lacks (and
// invalid bytes) become '?', as the platform shows them.
std::string AnsiNameOf(const std::string& utf8);

// The UTF-8 text of an ANSI text.
std::string Utf8FromAnsi(const char* ansi);

// The ANSI text of a UTF-8 text into *ansi; false (and *ansi untouched) when the text is not valid UTF-8 or
// holds a character Windows-1252 has not. The ports then fail with ERROR_NO_UNICODE_TRANSLATION.
bool AnsiFromUtf8(const std::string& utf8, std::string* ansi);

// Two UTF-8 names compared as the platform's file system compares them: letter case is ignored for every
// letter Windows-1252 holds (ASCII, the Latin-1 letters, and Š, Œ, Ž, Ÿ with their small forms).
bool SameNameIgnoringCase(const std::string& utf8First, const std::string& utf8Second);

}  // namespace win::posix

// The product browser's command line: `run /<command word> "<url>" "<title>"`, read byte by byte.
//
// The plug-in builds the line; a person starting the program by hand may give it in pieces. Nothing here
// checks the URL or the title: they are shown and navigated to as given.
#pragma once

#include <string>
#include <string_view>

namespace browser {

// The two quoted arguments as bytes of the command line, not yet converted. Absent arguments are empty.
struct BrowserArguments {
  std::string url;    // ANSI code page bytes
  std::string title;  // UTF-8 bytes
};

// The command-line text from the program's arguments (argv[0] excluded): the plug-in passes the whole line as
// one argument; several arguments (typed by hand) are joined with one blank between them.
std::string JoinProgramArguments(int argc, const char* const* argv);

// What is left of a full command line once the ordinary start-up has skipped the program name: the first
// token (in double quotes it may contain blanks; an unclosed quote runs to the end) and the blanks and tabs
// after it.
std::string_view SkipProgramName(std::string_view line);

// Reads the arguments from what follows the program name: everything up to the first "/" is skipped, the
// command word runs to the first blank or tab and is not used, then the URL and the title are each the text
// between the next double quote and the one after it (or the end of the line). No escapes.
BrowserArguments ParseBrowserArguments(std::string_view rest);

}  // namespace browser

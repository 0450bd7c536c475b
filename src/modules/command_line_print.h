// The plug-in modules' command-line print: printf rules into at most 8192 bytes of ANSI text, shown on the
// host's command line as plain text.
#pragma once

int PrintModuleMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

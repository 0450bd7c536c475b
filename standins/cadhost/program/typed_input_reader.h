// The platform's side of the typed input: a thread that reads the input and hands each line to the channel of
// typed_input.cpp, and that its owner can stop and join whether or not the input has ended.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win/types.h"

namespace cadhost {

struct TypedInputReader;

// Starts reading descriptor fd (0: the standard input) on a thread of its own. Never null; a reader that could
// not start has ended the input.
TypedInputReader* StartTypedInputReader(int fd, win::HWND window);
// Stops the reading thread, joins it and frees the reader. A partial line is not a line.
void StopTypedInputReader(TypedInputReader* reader);

// The channel's side, for the readers: bytes as they come (lines end with '\n'), a whole line, the end.
void AppendTypedBytes(std::string& pending, const char* bytes, std::size_t count, win::HWND window);
void DeliverTypedLine(const std::string& line, win::HWND window);
void EndTypedInput();

}  // namespace cadhost

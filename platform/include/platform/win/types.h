// Basic types of the win port. Handles are opaque pointers; integer types keep the widths the platform gives
// them (DWORD is 32 bits even where long is 64).
#pragma once

#include <cstddef>
#include <cstdint>

namespace win {

using BOOL = int;  // nonzero is true
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using HANDLE = void*;
using HWND = void*;
using HMODULE = void*;
using HINSTANCE = void*;
using HGLOBAL = void*;

inline constexpr DWORD MAX_PATH = 260;

// Word and byte pieces of message parameters.
constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }

}  // namespace win

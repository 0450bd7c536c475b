// Message boxes, answered through an answer source.
//
// There is no user in front of a message box here: every box is handed to the installed answer source, which
// returns the button pressed. The CAD host stand-in installs one that shows the box on its command line and
// reads the answer; tests install one that records the box and answers from a script.
#pragma once

#include <functional>
#include <string>

#include "platform/win/types.h"

namespace win {

// Buttons and icons (type bits).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONMASK = 0x00F0;
// Modality: the box holds its owner (default), every window of the application's thread, or the system.
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;

// Buttons pressed (results).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// One box as the caller asked for it. Texts are UTF-8 here: converted from the ANSI code page for
// MessageBoxA, from wide for MessageBoxW; a null text counts as empty.
struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
};

// Returns the button pressed: one of the box's buttons, or 0 to make the box fail.
using MessageBoxAnswerSource = std::function<int(const MessageBoxRequest&)>;

// Installs the answer source for every box of the process and returns the one it replaces. An empty source
// restores the default: write the box to standard error and answer with its default button.
MessageBoxAnswerSource SetMessageBoxAnswerSource(MessageBoxAnswerSource source);

// Shows a box and returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO); 0 when the answer source failed it.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

}  // namespace win

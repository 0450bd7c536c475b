// Answering modal dialogs from the installed sources, shared by this copy's own dialogs (dialog.cpp, through
// their procedure) and the dialogs other modules' copies and the system make on a thread this copy hooks
// (dialog_thread_hook.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32.h"

namespace win::detail {

// The modal dialogs open on this thread that this copy answers, innermost last; only the innermost one asks.
std::vector<::HWND>& ModalDialogsOfThread();

// A window's text in UTF-8, read wide (whatever the code page holds).
std::string WindowText(::HWND window);

// This copy's own dialogs; dialogs of the port made by any copy (marked with their template's name).
bool IsOwnDialog(::HWND dialog);
bool IsPortDialog(::HWND dialog);
bool IsModalPortDialog(::HWND dialog);
std::string PortDialogTemplate(::HWND dialog);

// The source's turn for dialog at its modal loop's idle point, asked by the private message ask: when another
// posted message or input waits the question is put off (posted again, counted in deferrals); otherwise
// answer runs, and the question is posted again when it returns true (the dialog still waits for answers).
void AnswerAtIdlePoint(::HWND dialog, UINT ask, int& deferrals, const std::function<bool(::HWND)>& answer);

// Shows dialog to the installed dialog input source and applies its answer as the user's input. False when
// there is no source (the real user answers) or the source abandoned the dialog (abandon then ended it).
bool AnswerFromDialogSource(::HWND dialog, const std::function<void(::HWND)>& abandon);

// Puts the question again to dialog, the innermost modal dialog once a nested one has ended.
void AskAgain(::HWND dialog);
void AskForeignAgain(::HWND dialog);

}  // namespace win::detail

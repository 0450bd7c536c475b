/*
 * Keeps one process-wide clipboard in memory: the registered format names, the open state with the
 * window that opened it, and the blocks stored per format. Every call locks the board's mutex.
 * OpenClipboard must succeed before EmptyClipboard, SetClipboardData or GetClipboardData do
 * anything, while IsClipboardFormatAvailable also works when the clipboard is closed. Blocks
 * handed in become the clipboard's and are freed with GlobalFree when emptied or replaced, and
 * both frees happen after the lock is released.
 */
#include <strings.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fault_points.h"
#include "global_blocks.h"
#include "platform/win/clipboard.h"
#include "platform/win/window.h"
#include "platform/win/error.h"
#include "platform/win/memory.h"

namespace win {
namespace {

// Registered formats are numbered from here, one per name, so at most 0x4000 names fit.
constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

struct Clipboard {
  std::mutex mutex;
  std::vector<std::string> formatNames;  // format kFirstRegisteredFormat + i
  bool open = false;
  // opener is the window of the current OpenClipboard. owner is the opener at the last
  // EmptyClipboard and survives CloseClipboard.
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;  // blocks that belong to the clipboard
};

Clipboard& Board() {
  static Clipboard* board = new Clipboard;  // never destroyed: outlives every caller during exit
  return *board;
}

}  // namespace

UINT RegisterClipboardFormatA(const char* formatName) {
  if (formatName == nullptr || formatName[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (const auto error = faults::Failure("RegisterClipboardFormat", ERROR_INVALID_PARAMETER)) {
    SetLastError(*error);
    return 0;
  }
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.mutex);
  for (std::size_t i = 0; i < board.formatNames.size(); ++i) {
    // Names match without regard to case. The first name gets 0xC000 and a second, different name
    // gets 0xC001, while the first name registered again in other case returns 0xC000 again.
    if (strcasecmp(board.formatNames[i].c_str(), formatName) == 0) return kFirstRegisteredFormat + static_cast<UINT>(i);
  }
  if (board.formatNames.size() > kLastRegisteredFormat - kFirstRegisteredFormat) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  board.formatNames.emplace_back(formatName);
  return kFirstRegisteredFormat + static_cast<UINT>(board.formatNames.size() - 1);
}

BOOL OpenClipboard(HWND owner) {
  if (owner != nullptr && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.mutex);
  if (const auto error = faults::Failure("OpenClipboard", ERROR_ACCESS_DENIED)) {
    SetLastError(*error);
    return 0;
  }
  // The same opener may open again while it holds the clipboard; any other caller is refused until
  // CloseClipboard.
  if (board.open && board.opener != owner) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  board.open = true;
  board.opener = owner;
  return 1;
}

BOOL EmptyClipboard() {
  std::vector<HANDLE> released;
  {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> guard(board.mutex);
    if (!board.open) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return 0;
    }
    if (const auto error = faults::Failure("EmptyClipboard", ERROR_ACCESS_DENIED)) {
      SetLastError(*error);
      return 0;
    }
    // Blocks are gathered under the lock and freed only after it is released.
    for (const auto& entry : board.data) released.push_back(entry.second);
    board.data.clear();
    board.owner = board.opener;
  }
  for (HANDLE block : released) GlobalFree(block);
  return 1;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  HANDLE replaced = nullptr;
  {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> guard(board.mutex);
    if (!board.open) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    if (format == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (const auto error = faults::Failure("SetClipboardData", ERROR_INVALID_PARAMETER)) {
      SetLastError(*error);
      return nullptr;
    }
    if (!blocks::IsLive(block)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    HANDLE& slot = board.data[format];
    // Setting the block a format already holds frees nothing; any other block held before is freed
    // once the lock is dropped.
    if (slot != block) replaced = slot;
    slot = block;
  }
  if (replaced != nullptr) GlobalFree(replaced);
  return block;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.mutex);
  if (!board.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  const auto found = board.data.find(format);
  if (found == board.data.end()) {
    // A missing format clears the last error so callers can tell it from a closed clipboard. A
    // returned block stays the clipboard's.
    SetLastError(ERROR_SUCCESS);
    return nullptr;
  }
  return found->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.mutex);
  return board.data.count(format) != 0 ? 1 : 0;
}

BOOL CloseClipboard() {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.mutex);
  if (!board.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  board.open = false;
  board.opener = nullptr;
  return 1;
}

}  // namespace win

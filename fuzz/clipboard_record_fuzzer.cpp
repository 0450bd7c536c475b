// The clipboard record that gwclip_paste reads: any bytes another program put on the clipboard under the
// record's format. Input: the block's bytes; its first byte also picks the size of the caller's name buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/clipboard.h"
#include "platform/win/memory.h"
#include "support/gw_services.h"

namespace {

constexpr char kFormat[] = "Brondel Fuzz Record";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
  if (block == nullptr) return 0;
  if (size > 0) std::memcpy(win::GlobalLock(block), data, size);
  win::GlobalUnlock(block);
  if (!win::OpenClipboard(nullptr)) {
    win::GlobalFree(block);
    return 0;
  }
  win::EmptyClipboard();
  if (win::SetClipboardData(win::RegisterClipboardFormatA(kFormat), block) == nullptr) win::GlobalFree(block);
  win::CloseClipboard();

  // Name buffers from 1 byte to 64: a short one must cut the name, never overrun.
  const int nameSize = size > 0 ? 1 + data[0] % 64 : 1;
  char* name = static_cast<char*>(std::malloc(static_cast<std::size_t>(nameSize)));
  std::int32_t length = -1;
  void* pasted = gwclip_paste(nullptr, kFormat, name, nameSize, &length);
  if (std::memchr(name, '\0', static_cast<std::size_t>(nameSize)) == nullptr) std::abort();  // always terminated
  if (pasted != nullptr) {
    // Every byte handed out is read, so that a copy past the block shows.
    volatile std::uint8_t sum = 0;
    for (std::int32_t i = 0; i < length; ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t*>(pasted)[i]);
    gwGfree(pasted);
  }
  std::free(name);
  return 0;
}

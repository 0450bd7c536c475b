// The exported clipboard services. A record is, packed and little-endian: the name's length N (16 bits), the N
// name bytes, the data length L (32 bits), the L data bytes; N + L + 6 bytes in all.
#include <cstdint>
#include <cstring>

#include "platform/win/clipboard.h"
#include "platform/win/memory.h"
#include "support/gw_services.h"

namespace {

// The 2-byte name length plus the 4-byte data length.
constexpr std::size_t kRecordOverhead = 6;
// The largest name whose length still reads as a non-negative 16-bit signed value in gwclip_paste.
constexpr std::size_t kLongestName = 32767;

// Writes the low `bytes` bytes of value, lowest first; 0x0102 with 2 bytes becomes 02 01.
void StoreLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Reverses StoreLittleEndian; with 0 bytes it reads nothing and returns 0.
std::uint32_t LoadLittleEndian(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return value;
}

}  // namespace

extern "C" {

// Registering the same name again yields the same format id, so writer and reader agree without
// sharing it; 0 means registration failed.
int gwclip_has_data(const char* formatName) {
  const win::UINT format = win::RegisterClipboardFormatA(formatName);
  return format != 0 && win::IsClipboardFormatAvailable(format) ? 1 : 0;
}

int gwclip_copy(void* owner, const char* formatName, const char* name, const void* data, int32_t dataLength,
                int emptyFirst) {
  const win::UINT format = win::RegisterClipboardFormatA(formatName);
  if (format == 0) return -1;
  // A zero data length may come with a null data pointer, since nothing is copied then.
  if (name == nullptr || dataLength < 0 || (dataLength > 0 && data == nullptr)) return -1;
  const std::size_t nameLength = std::strlen(name);
  if (nameLength > kLongestName) return -1;

  // Example: name "ab" and 3 data bytes make 2 + 3 + 6 = 11 bytes.
  const std::size_t size = nameLength + static_cast<std::size_t>(dataLength) + kRecordOverhead;
  void* handle = nullptr;
  // The block comes back locked and zero-filled, with its handle stored for the clipboard call.
  auto* record = static_cast<unsigned char*>(gwGmallocH(static_cast<uint32_t>(size), &handle));
  if (record == nullptr) return -2;
  StoreLittleEndian(record, static_cast<std::uint32_t>(nameLength), 2);
  std::memcpy(record + 2, name, nameLength);
  // The data length follows the name at offset 2 + N, and the data itself starts at 6 + N.
  StoreLittleEndian(record + 2 + nameLength, static_cast<std::uint32_t>(dataLength), 4);
  if (dataLength > 0) std::memcpy(record + kRecordOverhead + nameLength, data, static_cast<std::size_t>(dataLength));
  // The record is complete; only the handle goes on to the clipboard.
  win::GlobalUnlock(handle);

  if (!win::OpenClipboard(owner)) {
    // The clipboard never saw the block, so it is freed here.
    win::GlobalFree(handle);
    return -3;
  }
  // Without emptyFirst the record is added beside whatever formats the clipboard already holds.
  if ((emptyFirst && !win::EmptyClipboard()) || win::SetClipboardData(format, handle) == nullptr) {
    // Until the clipboard has taken the block it is still ours to free.
    win::CloseClipboard();
    win::GlobalFree(handle);
    return -3;
  }
  // After SetClipboardData succeeds the system owns the block, so it must not be freed here.
  win::CloseClipboard();
  return 0;
}

void* gwclip_paste(void* owner, const char* formatName, char* nameBuffer, int nameBufferSize, int32_t* dataLength) {
  // Outputs are cleared first, so every null return leaves an empty name and a zero length.
  if (nameBuffer != nullptr && nameBufferSize > 0) nameBuffer[0] = '\0';
  if (dataLength != nullptr) *dataLength = 0;
  if (nameBuffer == nullptr || nameBufferSize < 1 || dataLength == nullptr) return nullptr;

  const win::UINT format = win::RegisterClipboardFormatA(formatName);
  // The clipboard is opened only when the format is available, so a failed check leaves nothing to
  // close.
  if (format == 0 || !win::IsClipboardFormatAvailable(format) || !win::OpenClipboard(owner)) return nullptr;
  win::HANDLE handle = win::GetClipboardData(format);
  const auto* record = handle != nullptr ? static_cast<const unsigned char*>(win::GlobalLock(handle)) : nullptr;
  if (record == nullptr) {
    win::CloseClipboard();
    return nullptr;
  }

  void* block = nullptr;
  const std::size_t size = win::GlobalSize(handle);
  // A block shorter than 2 bytes reads as length 0 and then fails the size check below, because it
  // is under 6.
  const auto nameLength = static_cast<int16_t>(LoadLittleEndian(record, size >= 2 ? 2 : 0));
  // Every length is checked against the block before it is followed.
  const bool nameFits = size >= kRecordOverhead && nameLength >= 0 &&
                        static_cast<std::size_t>(nameLength) + kRecordOverhead <= size;
  const auto length = nameFits ? static_cast<int32_t>(LoadLittleEndian(record + 2 + nameLength, 4)) : -1;
  const bool dataFits = nameFits && length >= 0 &&
                        static_cast<std::size_t>(length) <= size - kRecordOverhead - static_cast<std::size_t>(nameLength);
  if (dataFits) {
    if (nameLength > 0) {
      // The name is cut to fit, for example N = 10 with a 5-byte buffer copies 4 bytes and puts
      // the terminator at index 4.
      const std::size_t copied = static_cast<std::size_t>(nameLength) < static_cast<std::size_t>(nameBufferSize - 1)
                                     ? static_cast<std::size_t>(nameLength)
                                     : static_cast<std::size_t>(nameBufferSize - 1);
      std::memcpy(nameBuffer, record + 2, copied);
      nameBuffer[copied] = '\0';
    }
    *dataLength = length;
    if (length > 0) {
      // If this allocation fails the function returns null, but *dataLength already holds the
      // record's length.
      block = gwGmalloc(static_cast<uint32_t>(length), 0);
      if (block != nullptr) std::memcpy(block, record + kRecordOverhead + nameLength, static_cast<std::size_t>(length));
    }
  }
  // Every path that locked the block unlocks it and closes the clipboard before returning.
  win::GlobalUnlock(handle);
  win::CloseClipboard();
  return block;
}

}  // extern "C"

// Numbers open objects by signed 16-bit handles. A released number is handed out again only after all
// higher numbers have been used, so a stale handle is refused rather than reaching a newer object.
// Each entry also carries a serial that is never reused, for objects that must tell entries apart for
// good (a record remembers the serial of the database it was made on).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace qbase {

template <typename T>
class HandleTable {
 public:
  struct Entry {
    std::uint64_t serial;
    std::unique_ptr<T> object;
  };

  // The handle of the new entry, or -1 when all 32767 numbers are in use.
  std::int16_t Add(std::unique_ptr<T> object) {
    for (int tried = 0; tried < kMaxHandle; ++tried) {
      const std::int16_t candidate = next_;
      next_ = next_ == kMaxHandle ? 1 : static_cast<std::int16_t>(next_ + 1);
      if (entries_.count(candidate) == 0) {
        entries_.emplace(candidate, Entry{++lastSerial_, std::move(object)});
        return candidate;
      }
    }
    return -1;
  }

  // The entry of an open handle, or null.
  Entry* Find(std::int16_t handle) {
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : &it->second;
  }

  // Removes and returns the object; null when the handle is not open.
  std::unique_ptr<T> Remove(std::int16_t handle) {
    auto it = entries_.find(handle);
    if (it == entries_.end()) return nullptr;
    std::unique_ptr<T> object = std::move(it->second.object);
    entries_.erase(it);
    return object;
  }

 private:
  static constexpr std::int16_t kMaxHandle = 32767;
  std::map<std::int16_t, Entry> entries_;
  std::int16_t next_ = 1;
  std::uint64_t lastSerial_ = 0;
};

}  // namespace qbase

/*
 * Holds one process-wide message-box answer source behind a mutex. Readers get a copy; installing
 * swaps the new one in and returns the one it replaced, which is empty if none was installed.
 */
#include "message_box_source.h"

#include <mutex>
#include <utility>

namespace win {
namespace {

struct AnswerSource {
  std::mutex mutex;
  MessageBoxAnswerSource source;
};

AnswerSource& Installed() {
  // Never destroyed, so lookups during exit still work.
  static AnswerSource* installed = new AnswerSource;
  return *installed;
}

}  // namespace

namespace detail {

MessageBoxAnswerSource InstalledMessageBoxAnswerSource() {
  std::lock_guard<std::mutex> guard(Installed().mutex);
  return Installed().source;
}

}  // namespace detail

MessageBoxAnswerSource SetMessageBoxAnswerSource(MessageBoxAnswerSource source) {
  std::lock_guard<std::mutex> guard(Installed().mutex);
  std::swap(Installed().source, source);
  return source;
}

}  // namespace win

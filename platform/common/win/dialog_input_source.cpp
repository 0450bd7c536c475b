/*
 * Keeps one process-wide dialog input source behind a mutex. Readers get a shared pointer, so a
 * source someone still holds stays alive after another one replaces it.
 */
#include "dialog_input_source.h"

#include <mutex>
#include <utility>

namespace win {
namespace {

struct InputSource {
  std::mutex mutex;
  std::shared_ptr<DialogInputSource> source;
};

InputSource& Installed() {
  // Never destroyed, so calls made while statics are torn down still find it.
  static InputSource* installed = new InputSource;
  return *installed;
}

}  // namespace

namespace detail {

std::shared_ptr<DialogInputSource> InstalledDialogInputSource() {
  std::lock_guard<std::mutex> guard(Installed().mutex);
  return Installed().source;
}

}  // namespace detail

DialogInputSource SetDialogInputSource(DialogInputSource source) {
  auto installed = std::make_shared<DialogInputSource>(std::move(source));
  std::lock_guard<std::mutex> guard(Installed().mutex);
  std::swap(Installed().source, installed);
  // Hands back the previous source, or a default-constructed one if none was installed.
  return installed ? *installed : DialogInputSource();
}

}  // namespace win

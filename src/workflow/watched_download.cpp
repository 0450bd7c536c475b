/*
 * Wraps DownloadFile with an observer that drives the host's status-bar meter and watches for the
 * user's break, then removes a partly written file after a failure.
 */
#include "watched_download.h"

#include <climits>
#include <string>

#include "platform/acad/progress.h"
#include "platform/win/files.h"
#include "web/web_access.h"

namespace {

// The meter of one download, taken away when the download ends whichever way.
class HostMeter final : public DownloadObserver {
 public:
  explicit HostMeter(const char* fileName) {
    for (const char* c = "Brondel: downloading "; *c; ++c) label_ += static_cast<wchar_t>(*c);
    // Bytes go through unsigned char, so bytes from 128 upward become code points 128 to 255
    // rather than negative values.
    for (const char* c = fileName; *c; ++c) label_ += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  }
  ~HostMeter() override {
    if (shown_) acad::acedRestoreStatusBar();
  }
  HostMeter(const HostMeter&) = delete;
  HostMeter& operator=(const HostMeter&) = delete;

  bool Progress(long long bytes, long long total) override {
    // The meter counts in ints: a length beyond them is counted in larger steps.
    if (!shown_ || total != total_) {
      total_ = total;
      shift_ = 0;
      while (total_ > 0 && (total_ >> shift_) > INT_MAX) ++shift_;
      shown_ = acad::acedSetStatusBarProgressMeter(label_.c_str(), 0, total_ > 0 ? Scaled(total_) : 0) == 0;
    }
    if (shown_) acad::acedSetStatusBarProgressMeterPos(Scaled(bytes));
    // Returns false after Escape, which makes DownloadFile stop.
    return acad::acedUsrBrk() == 0;
  }

 private:
  int Scaled(long long value) const {
    const long long scaled = value >> shift_;
    return scaled > INT_MAX ? INT_MAX : static_cast<int>(scaled);
  }

  std::wstring label_;
  bool shown_ = false;
  long long total_ = -1;
  int shift_ = 0;
};

}  // namespace

int DownloadWatched(const char* url, const char* filePath, const char* fileName) {
  int result;
  {
    HostMeter meter(fileName);
    result = DownloadFile(url, filePath, &meter);
  }
  // The meter's scope closes first, so the status bar is restored before the file is deleted.
  if (result < 0 && filePath != nullptr) win::DeleteFileA(filePath);
  return result;
}

// The status bar's progress meter and the user's break. The meter lives on the command thread; the break may
// be recorded from the typed-input thread.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "cadhost/control.h"
#include "cadhost/names.h"
#include "message_wait_probe.h"
#include "platform/acad/progress.h"
#include "platform/win/dialog.h"

namespace {

// All fields are guarded by the mutex. current is the last set record, and position updates edit
// it in place. records keeps every change in the order it happened.
struct Meter {
  std::mutex mutex;
  bool shown = false;
  cadhost::ProgressMeterRecord current;
  std::vector<cadhost::ProgressMeterRecord> records;
  // Called outside the lock with a copy of each record, right after that record is logged.
  std::function<void(const cadhost::ProgressMeterRecord&)> observer;
};

Meter& TheMeter() {
  static auto* meter = new Meter;
  return *meter;
}

// breakPending is set by RecordUserBreak and cleared by acedUsrBrk or ClearUserBreak. The two
// counters only ever grow.
std::atomic<bool> breakPending{false};
std::atomic<int> breaksRecorded{0};
std::atomic<int> breakChecks{0};

// Logs the record and copies the observer while the caller's lock is held. It then unlocks before
// calling the observer, so the observer can call back into these functions without a deadlock. The
// caller's lock stays released after this returns.
void Record(Meter& meter, cadhost::ProgressMeterRecord record, std::unique_lock<std::mutex>& lock) {
  meter.records.push_back(record);
  auto observer = meter.observer;
  lock.unlock();
  if (observer) observer(record);
}

}  // namespace

namespace cadhost {

std::vector<ProgressMeterRecord> ProgressMeterRecords() {
  std::lock_guard<std::mutex> lock(TheMeter().mutex);
  return TheMeter().records;
}

void ForgetProgressMeterRecords() {
  std::lock_guard<std::mutex> lock(TheMeter().mutex);
  TheMeter().records.clear();
}

void SetProgressMeterObserver(std::function<void(const ProgressMeterRecord&)> observer) {
  std::lock_guard<std::mutex> lock(TheMeter().mutex);
  TheMeter().observer = std::move(observer);
}

void RecordUserBreak() {
  breakPending = true;
  ++breaksRecorded;
}

void ClearUserBreak() { breakPending = false; }
int UserBreaksRecorded() { return breaksRecorded; }
int UserBreakChecks() { return breakChecks; }

}  // namespace cadhost

namespace acad {

int acedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos) {
  // minPos equal to maxPos is accepted; only a reversed range is refused.
  if (label == nullptr || maxPos < minPos) return -1;
  Meter& meter = TheMeter();
  std::unique_lock<std::mutex> lock(meter.mutex);
  // The probe hears only the change from hidden to shown. Setting a new label over a meter already
  // on screen does not start a new probe generation.
  if (!meter.shown) cadhost::detail::MeterShown();
  meter.shown = true;
  // A new meter's position starts at minPos.
  meter.current = {cadhost::ProgressMeterRecord::Kind::kSet, cadhost::Utf8FromWide(label), minPos, maxPos, minPos};
  Record(meter, meter.current, lock);
  return 0;
}

int acedSetStatusBarProgressMeterPos(int pos) {
  Meter& meter = TheMeter();
  std::unique_lock<std::mutex> lock(meter.mutex);
  if (!meter.shown) return -1;
  // A meter without a known end shows positions as they are.
  if (meter.current.maxPos > meter.current.minPos) pos = std::clamp(pos, meter.current.minPos, meter.current.maxPos);
  meter.current.kind = cadhost::ProgressMeterRecord::Kind::kPosition;
  meter.current.pos = pos;
  Record(meter, meter.current, lock);
  return 0;
}

void acedRestoreStatusBar() {
  Meter& meter = TheMeter();
  std::unique_lock<std::mutex> lock(meter.mutex);
  if (!meter.shown) return;
  meter.shown = false;
  // The probe is told while the meter lock is still held, before the restore record is logged.
  cadhost::detail::MeterRestored();
  Record(meter, {cadhost::ProgressMeterRecord::Kind::kRestore, {}, 0, 0, 0}, lock);
}

int acedUsrBrk() {
  ++breakChecks;
  cadhost::detail::BreakChecked();
  // The host takes its pending messages (typed lines among them) before it answers.
  win::MSG message{};
  while (win::PeekMessageA(&message, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessageA(&message);
  // The exchange reads and clears the flag in one step. Several breaks recorded before one check
  // still give a single 1, and the next check gives 0.
  return breakPending.exchange(false) ? 1 : 0;
}

}  // namespace acad

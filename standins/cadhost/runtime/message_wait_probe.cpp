// The designer's wait: while a progress meter is shown, a probe thread keeps one message of its own in the
// host's queue and records how long it waits before the command thread takes it.
#include "message_wait_probe.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cadhost/control.h"
#include "cadhost/host_window.h"
#include "platform/win/dialog.h"
#include "platform/win/message_wait.h"
#include "platform/win/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr win::UINT kProbeMessage = 0x8000 + 0x52;  // WM_APP + 0x52
// A taken message is followed by the next one after this pause, so the probe never keeps the queue busy.
constexpr auto kProbePause = std::chrono::milliseconds(1);

double Ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

struct Probe {
  std::mutex mutex;
  std::condition_variable changed;
  bool running = false;
  bool metering = false;
  bool pending = false;        // a probe message of this meter waits in the queue
  unsigned long generation = 0;  // a message posted under an earlier meter is not counted
  Clock::time_point postedAt, meterSince, lastBreakCheck;
  win::HWND window = nullptr;
  cadhost::MessageWaitReport report;
  std::thread thread;
};

Probe& TheProbe() {
  static auto* probe = new Probe;
  return *probe;
}

// Runs on the command thread, whichever loop takes the message.
win::LRESULT ProbeProcedure(win::HWND, win::UINT message, win::WPARAM generation, win::LPARAM) {
  if (message != kProbeMessage) return 0;
  Probe& probe = TheProbe();
  std::lock_guard<std::mutex> lock(probe.mutex);
  if (!probe.pending || generation != probe.generation) return 0;
  probe.report.longestWaitMs = std::max(probe.report.longestWaitMs, Ms(Clock::now() - probe.postedAt));
  ++probe.report.messagesTaken;
  probe.pending = false;
  probe.changed.notify_all();
  return 0;
}

void PostProbes() {
  Probe& probe = TheProbe();
  std::unique_lock<std::mutex> lock(probe.mutex);
  for (;;) {
    probe.changed.wait(lock, [&] { return !probe.running || (probe.metering && !probe.pending); });
    if (!probe.running) return;
    probe.pending = true;
    probe.postedAt = Clock::now();
    const unsigned long generation = probe.generation;
    lock.unlock();
    win::PostMessageA(probe.window, kProbeMessage, generation, 0);
    lock.lock();
    probe.changed.wait(lock, [&] { return !probe.running || !probe.pending; });
    lock.unlock();
    std::this_thread::sleep_for(kProbePause);
    lock.lock();
  }
}

}  // namespace

namespace cadhost {

void StartMessageWaitProbe() {
  Probe& probe = TheProbe();
  if (probe.running) return;
  probe.window = CreateHostWindow("cadhost message probe");
  SetHostWindowProcedure(probe.window, &ProbeProcedure);
  probe.running = true;
  probe.thread = std::thread(PostProbes);
}

MessageWaitReport StopMessageWaitProbe() {
  Probe& probe = TheProbe();
  {
    std::lock_guard<std::mutex> lock(probe.mutex);
    if (!probe.running) return probe.report;
    probe.running = false;
  }
  probe.changed.notify_all();
  probe.thread.join();
  win::DestroyWindow(probe.window);
  return probe.report;
}

}  // namespace cadhost

namespace cadhost::detail {

void MeterShown() {
  Probe& probe = TheProbe();
  {
    std::lock_guard<std::mutex> lock(probe.mutex);
    if (!probe.running) return;
    probe.metering = true;
    probe.pending = false;
    ++probe.generation;
    ++probe.report.meters;
    probe.meterSince = probe.lastBreakCheck = Clock::now();
  }
  probe.changed.notify_all();
}

void MeterRestored() {
  Probe& probe = TheProbe();
  {
    std::lock_guard<std::mutex> lock(probe.mutex);
    if (!probe.running || !probe.metering) return;
    const Clock::time_point now = Clock::now();
    // A message still waiting has waited this long at least.
    if (probe.pending) probe.report.longestWaitMs = std::max(probe.report.longestWaitMs, Ms(now - probe.postedAt));
    probe.report.longestMeterMs = std::max(probe.report.longestMeterMs, Ms(now - probe.meterSince));
    probe.metering = false;
    probe.pending = false;
  }
  probe.changed.notify_all();
}

void BreakChecked() {
  Probe& probe = TheProbe();
  std::lock_guard<std::mutex> lock(probe.mutex);
  if (!probe.running || !probe.metering) return;
  const Clock::time_point now = Clock::now();
  probe.report.longestBetweenBreakChecksMs =
      std::max(probe.report.longestBetweenBreakChecksMs, Ms(now - probe.lastBreakCheck));
  probe.lastBreakCheck = now;
}

}  // namespace cadhost::detail

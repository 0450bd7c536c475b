/*
 * Prints progress-meter changes to standard error, limiting positions to one line per 100 ms. A
 * position that comes sooner is kept in the shared State as the latest, not printed. It is shown
 * when the meter is restored, unless a later position has been printed first. A meter set with the
 * chosen label also records the user's break, before its line is printed.
 */
#include "status_line.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "cadhost/control.h"

namespace cadhost {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLeastInterval = std::chrono::milliseconds(100);

void Show(const ProgressMeterRecord& meter) {
  std::string position = std::to_string(meter.pos);
  if (meter.maxPos > meter.minPos) position += " of " + std::to_string(meter.maxPos);
  std::fprintf(stderr, "cadhost: status %s %s\n", meter.label.c_str(), position.c_str());
}

}  // namespace

void InstallStatusLine(const std::string& escapeAtMeter) {
  struct State {
    Clock::time_point shown{};
    bool held = false;  // a position not shown yet
    ProgressMeterRecord last;
  };
  auto state = std::make_shared<State>();
  SetProgressMeterObserver([state, escapeAtMeter](const ProgressMeterRecord& record) {
    using Kind = ProgressMeterRecord::Kind;
    if (record.kind == Kind::kSet && !escapeAtMeter.empty() && record.label == escapeAtMeter) RecordUserBreak();
    const Clock::time_point now = Clock::now();
    // A held position is printed before "restored", so the last position of a meter is never lost.
    if (record.kind == Kind::kRestore) {
      if (state->held) Show(state->last);
      state->held = false;
      std::fprintf(stderr, "cadhost: status restored\n");
      return;
    }
    // Only positions are throttled; a set is always printed and restarts the interval. Positions
    // at 0, 50 and 120 ms print at 0, hold 50, and print 120.
    if (record.kind == Kind::kPosition && now - state->shown < kLeastInterval) {
      state->held = true;
      state->last = record;
      return;
    }
    Show(record);
    state->shown = now;
    state->held = false;
  });
}

}  // namespace cadhost

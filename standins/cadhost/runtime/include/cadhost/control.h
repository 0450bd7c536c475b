// Switches of the CAD host runtime for the cadhost program and for tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cadhost {

// Host heap (acad_malloc, acad_realloc). A fault fails the n-th allocation call counted from now (1: the
// next one; acad_malloc and acad_realloc count alike), once or, when persistent, that call and every later
// one. ClearHeapFaults removes it.
void FailHeapCall(int nth, bool persistent = false);
void ClearHeapFaults();
// Blocks taken from the host heap and not yet freed.
std::size_t HeapBlocksInUse();

// Queued command input (AcApDocManager::sendStringToExecute). While refused, every call returns `status` (an
// acad::ErrorStatus other than eOk) and queues nothing; 0 (eOk) accepts again. Every call is recorded with
// its text (UTF-8), its echo flag, the document's CMDECHO at that moment and the status it returned.
void RefuseQueuedInput(int status);
struct QueuedTextRecord {
  std::string text;
  bool echo = true;
  int cmdecho = 0;
  int status = 0;
};
const std::vector<QueuedTextRecord>& QueuedTexts();
void ForgetQueuedTexts();
// Called with each record as it is made (the cadhost program reports them on standard error); empty: none.
void SetQueuedTextObserver(std::function<void(const QueuedTextRecord&)> observer);

// Status-bar progress meter (acedSetStatusBarProgressMeter, acedSetStatusBarProgressMeterPos,
// acedRestoreStatusBar): every accepted call is recorded in order, positions as the meter holds them (kept
// within its range). The observer (the cadhost program shows a status line on standard error) is called with
// each record as it is made; empty: none.
struct ProgressMeterRecord {
  enum class Kind { kSet, kPosition, kRestore };
  Kind kind = Kind::kSet;
  std::string label;  // UTF-8; the meter's label for every kind but kRestore
  int minPos = 0;
  int maxPos = 0;
  int pos = 0;
};
std::vector<ProgressMeterRecord> ProgressMeterRecords();
void ForgetProgressMeterRecords();
void SetProgressMeterObserver(std::function<void(const ProgressMeterRecord&)> observer);

// The user's break (acedUsrBrk): RecordUserBreak is the user pressing Escape while a command runs (any
// thread may call it); acedUsrBrk reports it once. ClearUserBreak forgets a break nobody asked for (a new
// command starts). The counts are since the start of the process.
void RecordUserBreak();
void ClearUserBreak();
int UserBreaksRecorded();
int UserBreakChecks();

// The designer's wait: once started, whenever a progress meter is shown a probe keeps one message of its own
// posted to the host's queue (a new one 1 ms after the last was taken) and records how long each waited for
// the command thread to take it. Stopping ends the probe and gives what it found (times in milliseconds).
struct MessageWaitReport {
  int meters = 0;                           // meters shown (a replaced meter is the same one)
  int messagesTaken = 0;                    // probe messages the command thread took while a meter was shown
  double longestWaitMs = 0;                 // the longest a probe message waited, one still waiting included
  double longestBetweenBreakChecksMs = 0;   // from a meter's start or a break check to the next check
  double longestMeterMs = 0;                // the longest a meter was shown
};
void StartMessageWaitProbe();
MessageWaitReport StopMessageWaitProbe();

// Command line (acutPrintf). Every printed text goes to the sink as UTF-8, exactly as formatted; without a
// sink it goes to standard output. Returns the sink it replaces; an empty sink restores standard output.
using PrintSink = std::function<void(const std::string& utf8)>;
PrintSink SetPrintSink(PrintSink sink);

// Collects what is printed on the command line while it lives, then puts the previous sink back.
class PrintCapture {
 public:
  PrintCapture();
  ~PrintCapture();
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;

  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
  PrintSink previous_;
};

}  // namespace cadhost

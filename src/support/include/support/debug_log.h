// The debug log "pdbg_log.txt": beside the process's executable, else in the temporary-files folder. It is
// opened by the first report that routes to it, restarted empty when found larger than 16384 bytes, and
// closed with a "Stop log" line when the module is unloaded.
#pragma once

#include <string>

namespace support {

inline constexpr char kDebugLogFileName[] = "pdbg_log.txt";
inline constexpr long kDebugLogRestartSize = 16384;

// 0 when a log is open afterwards (already or now), -1 when none could be opened.
int OpenDebugLog();
// Writes the "Stop log" line and closes the log; nothing when none is open.
void CloseDebugLog();
// Flushes the log to disk when one is open.
void FlushDebugLog();

// The path of the open log, or "" when none is open.
std::string DebugLogPath();

// OpenDebugLog with its two places given: the log file beside the executable (may be "") and the one in the
// temporary-files folder. OpenDebugLog passes the places it computes; tests pass their own.
int OpenDebugLogAt(const std::string& besideExecutable, const std::string& inTemporaryFolder);

// Appends a text to the open log as it is; nothing when none is open.
void WriteDebugLog(const std::string& text);

}  // namespace support

// What survives what: saves that cannot be written change nothing, and a process that dies at any moment
// leaves a sound file holding every record it was told was saved. Uses real child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qbase/qbase640.h"
#include "qbase_files.h"
#include "silencer_sample.h"

namespace qbase_test {
namespace {

// Runs body in a forked child and returns its exit status (or 128 + signal).
int RunInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class DurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qbsetwarningmode(0);
    dictionaryPath_ = folder_.Dictionary();
    databasePath_ = folder_.Database();
    QBHANDLE dictionary = ddq_opendatabase(Ansi(dictionaryPath_).c_str(), 1, 0);
    ASSERT_NE(ddq_classsymboltoID(dictionary, "dSilencerType", &silencer_), 0);
    ddq_releasedatabase(dictionary);
  }

  QBHANDLE Open(int flags = 0) { return qbopendatabase(Ansi(dictionaryPath_).c_str(), Ansi(databasePath_).c_str(), flags); }

  // Saves silencer `key` on an open database; the save's result.
  int16_t Save(QBHANDLE database, const std::string& key, const std::vector<SampleAttribute>& attributes) {
    qbdeleterec(database, &silencer_, key.c_str());
    QBRECORD record = qbcreaterec(database, &silencer_, key.c_str());
    InsertAttributes(database, &record, attributes);
    const int16_t result = qbsaverec(database, record);
    qbreleaserec(record);
    return result;
  }

  // The keys of all silencer records in the file, read through a fresh handle.
  std::vector<std::string> SavedKeys() {
    std::vector<std::string> keys;
    QBHANDLE database = qbopendatabase(nullptr, Ansi(databasePath_).c_str(), 0);
    char buffer[256];
    for (int32_t i = 0; qbgetreckey(database, "dSilencerType", i, buffer, sizeof buffer) >= 0; ++i) keys.push_back(buffer);
    qbclosedatabase(database);
    return keys;
  }

  // A record far bigger than the sample: `texts` text attributes (at most 65) of 30000 characters each.
  static std::vector<SampleAttribute> HugeAttributes(std::size_t texts = 65) {
    std::vector<SampleAttribute> attributes;
    for (const SampleAttribute& a : SilencerAttributes(1)) {
      if (a.number >= 8500 && attributes.size() < texts) attributes.push_back({a.number, 30000, std::string(30000, 'w')});
    }
    return attributes;
  }

  ScratchFolder folder_;
  std::string dictionaryPath_;
  std::string databasePath_;
  QBCLASSID silencer_ = 0;
};

TEST_F(DurabilityTest, ASavedRecordIsInTheFileOnceTheDatabaseIsClosed) {
  QBHANDLE database = Open();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Save(database, "S" + std::to_string(i), SilencerAttributes(i)), 0);
  qbclosedatabase(database);
  EXPECT_EQ(SavedKeys().size(), 20u);
  EXPECT_EQ(IntegrityCheck(databasePath_), "ok");
  // Closed means one self-contained file: no log left beside it.
  EXPECT_NE(access((databasePath_ + "-wal").c_str(), F_OK), 0);
}

TEST_F(DurabilityTest, SavesOnADatabaseOpenedForReadingFailAndChangeNothing) {
  QBHANDLE writer = Open();
  ASSERT_EQ(Save(writer, "KEPT", SilencerAttributes(1)), 0);
  qbclosedatabase(writer);
  const std::string before = ReadFile(databasePath_);

  QBHANDLE reader = Open(QB_OPEN_READONLY);
  ASSERT_GE(reader, 0);
  EXPECT_LT(Save(reader, "NEW", SilencerAttributes(2)), 0);
  EXPECT_LT(Save(reader, "KEPT", SilencerAttributes(2)), 0) << "the delete before it must not have happened";
  qbclosedatabase(reader);
  EXPECT_EQ(ReadFile(databasePath_), before);
  EXPECT_EQ(SavedKeys(), std::vector<std::string>{"KEPT"});
}

TEST_F(DurabilityTest, AFileThatCannotBeWrittenOpensButRefusesSaves) {
  QBHANDLE writer = Open();
  ASSERT_EQ(Save(writer, "KEPT", SilencerAttributes(1)), 0);
  qbclosedatabase(writer);
  const std::string before = ReadFile(databasePath_);
  chmod(databasePath_.c_str(), 0444);
  chmod(folder_.path().c_str(), 0755);
  // Permissions do not hold back root; the child gives up root first when it has it.
  const int status = RunInChild([this] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    QBHANDLE database = Open();
    if (database < 0) return 11;
    const int16_t saved = Save(database, "NEW", SilencerAttributes(2));
    QBRECORD kept = qbfindrec(database, "dSilencerType", "KEPT", 0);
    const bool readable = kept != nullptr;
    qbreleaserec(kept);
    qbclosedatabase(database);
    return saved < 0 && readable ? 0 : 12;
  });
  chmod(databasePath_.c_str(), 0644);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(databasePath_), before);
}

TEST_F(DurabilityTest, AFullDiskFailsTheSaveAndKeepsEarlierRecords) {
  QBHANDLE writer = Open();
  ASSERT_EQ(Save(writer, "KEPT", SilencerAttributes(1)), 0);
  qbclosedatabase(writer);

  // The child may not grow any file beyond 256 KiB: the big record (600 KB, small enough to be held in
  // memory until a commit) cannot be written, the small one can.
  const int status = RunInChild([this] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    QBHANDLE database = Open();
    if (database < 0) return 11;
    if (Save(database, "HUGE", HugeAttributes(20)) >= 0) return 12;
    if (Save(database, "SMALL", SilencerAttributes(2)) != 0) return 13;  // room enough for this one
    qbclosedatabase(database);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(databasePath_), "ok");
  EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"KEPT", "SMALL"}));
}

// With room for a few records more, saves are gathered; the big save that no longer fits must not take
// the gathered ones down with it.
TEST_F(DurabilityTest, AFullDiskKeepsTheSavesGatheredBeforeTheOneThatFails) {
  const int status = RunInChild([this] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {2 << 20, 2 << 20};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    QBHANDLE database = Open();
    if (database < 0) return 11;
    for (int i = 0; i < 5; ++i) {
      if (Save(database, "SMALL" + std::to_string(i), SilencerAttributes(i)) != 0) return 12;
    }
    if (Save(database, "HUGE", HugeAttributes()) >= 0) return 13;
    qbclosedatabase(database);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(databasePath_), "ok");
  EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"SMALL0", "SMALL1", "SMALL2", "SMALL3", "SMALL4"}));
}

TEST_F(DurabilityTest, AProcessThatEndsWithoutClosingLeavesWhatWasClosedBefore) {
  const int status = RunInChild([this] {
    QBHANDLE database = Open();
    for (int i = 0; i < 10; ++i) {
      if (Save(database, "CLOSED" + std::to_string(i), SilencerAttributes(i)) != 0) return 1;
    }
    qbclosedatabase(database);
    database = Open();
    for (int i = 0; i < 15; ++i) {
      if (Save(database, "OPEN" + std::to_string(i), SilencerAttributes(i)) != 0) return 2;
    }
    _exit(0);  // no close, no clean-up, as in a crash
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(IntegrityCheck(databasePath_), "ok");
  const std::vector<std::string> keys = SavedKeys();
  ASSERT_EQ(keys.size(), 10u);
  for (const std::string& key : keys) EXPECT_EQ(key.rfind("CLOSED", 0), 0u) << key;
}

TEST_F(DurabilityTest, ALongSessionIsCommittedAlongTheWay) {
  const int status = RunInChild([this] {
    QBHANDLE database = Open();
    for (int i = 0; i < 10; ++i) {  // about 20 MB in all
      if (Save(database, "BIG" + std::to_string(i), HugeAttributes()) != 0) return 1;
    }
    _exit(0);
  });
  ASSERT_EQ(status, 0);
  // A reader that comes first is refused and changes nothing; the next writer rolls the unfinished write back.
  const std::string crashed = ReadFile(databasePath_);
  EXPECT_TRUE(SavedKeys().empty());
  EXPECT_EQ(ReadFile(databasePath_), crashed);
  qbclosedatabase(Open());
  const std::size_t kept = SavedKeys().size();
  EXPECT_EQ(IntegrityCheck(databasePath_), "ok");
  EXPECT_GT(kept, 0u) << "gathered changes must not grow without bound";
  EXPECT_LT(kept, 10u) << "the last changes were never committed";
}

// A writer that saves batches of records and closes after each is killed at some moment: the file is
// sound, holds every batch it reported closed, and holds whole batches only.
TEST_F(DurabilityTest, AKilledWriterLeavesASoundFileWithEveryClosedBatch) {
  constexpr int kBatch = 20;
  int reports[2];
  ASSERT_EQ(pipe(reports), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(reports[0]);
    for (int closed = 0;;) {
      QBHANDLE database = Open();
      for (int i = 0; i < kBatch; ++i) {
        const int n = closed + i;
        if (Save(database, "K" + std::to_string(100000 + n), SilencerAttributes(n)) != 0) _exit(1);
      }
      qbclosedatabase(database);
      closed += kBatch;
      if (write(reports[1], &closed, sizeof closed) != sizeof closed) _exit(2);
    }
  }
  close(reports[1]);
  int closed = 0;
  int report = 0;
  while (closed < 200 && read(reports[0], &report, sizeof report) == sizeof report) closed = report;
  kill(child, SIGKILL);  // somewhere inside a batch or its commit
  int status = 0;
  waitpid(child, &status, 0);
  while (read(reports[0], &report, sizeof report) == sizeof report) closed = report;
  close(reports[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";

  EXPECT_EQ(IntegrityCheck(databasePath_), "ok");
  const int kept = static_cast<int>(SavedKeys().size());
  EXPECT_GE(kept, closed);
  EXPECT_LE(kept, closed + kBatch);  // the batch being closed may have made it
  EXPECT_EQ(kept % kBatch, 0) << "a batch is committed whole or not at all";
}

}  // namespace
}  // namespace qbase_test

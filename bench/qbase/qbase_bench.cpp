// Writing 10,000 silencer records (the attribute mix of a device import): through the C API, one save at
// a time as the import does it (delete, create, insert attributes, save) and closed at the end, against a
// plain SQLite program that inserts the same rows and bytes into the same tables in one transaction.
// Both start from a new, empty database file of the same layout.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "qbase/product_database.h"
#include "qbase/qbase640.h"
#include "qbase_files.h"
#include "silencer_sample.h"

namespace {

constexpr int kRecords = 10000;

// Keys run from "BSA-100000" for i = 0 to "BSA-109999" for i = 9999, all of one length; built
// before any timed loop.
struct Workload {
  std::vector<std::string> keys;
  std::vector<std::vector<qbase_test::SampleAttribute>> records;
  Workload() {
    for (int i = 0; i < kRecords; ++i) {
      keys.push_back("BSA-" + std::to_string(100000 + i));
      records.push_back(qbase_test::SilencerAttributes(i));
    }
  }
};

// A function-local static, built on first call and shared by both benchmarks, so both write
// exactly the same keys and attribute bytes.
const Workload& TheWorkload() {
  static const Workload workload;
  return workload;
}

// Each run gets its own file, named by run number, so every iteration starts from an empty
// database; if creation fails the whole program aborts instead of timing against a missing file.
std::string NewDatabase(qbase_test::ScratchFolder& folder, int run) {
  const std::string path = folder.File("bench " + std::to_string(run) + ".qpd");
  std::string error;
  if (!qbase::ProductDatabase::Create(path, &error)) std::abort();
  return path;
}

void BM_CApi(benchmark::State& state) {
  const Workload& work = TheWorkload();
  qbase_test::ScratchFolder folder;
  const std::string dictionaryPath = folder.Dictionary();
  qbsetwarningmode(0);
  int run = 0;
  for (auto _ : state) {
    // Creating the database file stays out of the measured time; only the writes are timed.
    state.PauseTiming();
    const std::string databasePath = NewDatabase(folder, run++);
    state.ResumeTiming();
    // The library takes ANSI paths; the scratch folder's name has accented letters.
    QBHANDLE dictionary = ddq_opendatabase(qbase_test::Ansi(dictionaryPath).c_str(), 1, 0);
    QBHANDLE database =
        qbopendatabase(qbase_test::Ansi(dictionaryPath).c_str(), qbase_test::Ansi(databasePath).c_str(), 0);
    QBCLASSID silencer = 0;
    // The class id is looked up once per run and passed by pointer to every record call below.
    ddq_classsymboltoID(dictionary, "dSilencerType", &silencer);
    for (int i = 0; i < kRecords; ++i) {
      const char* key = work.keys[i].c_str();
      // On a new, empty database there is nothing to delete, but the call is kept so the cost of
      // the import's delete-then-create order is measured.
      qbdeleterec(database, &silencer, key);
      QBRECORD record = qbcreaterec(database, &silencer, key);
      qbase_test::InsertAttributes(database, &record, work.records[i]);
      // A failed save marks the run as errored; the remaining records are still written.
      if (qbsaverec(database, record) != 0) state.SkipWithError(qblasterror());
      qbreleaserec(record);
    }
    // Closing happens inside the timed region, so any work the library does on close is counted.
    qbclosedatabase(database);
    ddq_releasedatabase(dictionary);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_PlainSqlite(benchmark::State& state) {
  const Workload& work = TheWorkload();
  qbase_test::ScratchFolder folder;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string databasePath = NewDatabase(folder, run++);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE: the file and its tables must already exist, made by
    // NewDatabase.
    sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* addRecord = nullptr;
    sqlite3_stmt* addValue = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO records(class, key) VALUES (?1, ?2)", -1, &addRecord, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO attribute_values(record_id, number, count, value) VALUES (?1, ?2, ?3, ?4)",
                       -1, &addValue, nullptr);
    // One transaction around all rows, committed once below, instead of one commit per record.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRecords; ++i) {
      // SQLITE_STATIC requires the bound text and blobs to outlive the step; the workload is a
      // static that lives until exit.
      sqlite3_bind_text(addRecord, 1, "dSilencerType", -1, SQLITE_STATIC);
      sqlite3_bind_text(addRecord, 2, work.keys[i].c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(addRecord) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      // Reset lets the statement run again; its bindings stay until rebound on the next record.
      sqlite3_reset(addRecord);
      // The rowid of the record just inserted links each of its attribute rows to it.
      const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
      for (const qbase_test::SampleAttribute& a : work.records[i]) {
        sqlite3_bind_int64(addValue, 1, id);
        sqlite3_bind_int(addValue, 2, a.number);
        sqlite3_bind_int(addValue, 3, a.count);
        sqlite3_bind_blob(addValue, 4, a.bytes.data(), static_cast<int>(a.bytes.size()), SQLITE_STATIC);
        if (sqlite3_step(addValue) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(addValue);
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(addRecord);
    sqlite3_finalize(addValue);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

}  // namespace

// Each repetition is one whole write of 10,000 records into a fresh file; only the aggregates over
// the 9 repetitions are printed.
BENCHMARK(BM_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CApi)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

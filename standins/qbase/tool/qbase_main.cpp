// qbase: makes dictionary and database files of the product-database library, adds QModel records and
// shows what a database holds. Run without arguments for the usage text.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "attribute_format.h"
#include "utf8_arguments.h"
#include "qbase/dictionary.h"
#include "qbase/product_database.h"
#include "qbase/silencer_dictionary.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  qbase create-dictionary FILE.ddq           new dictionary with the silencer classes and attributes\n"
    "  qbase create-database FILE.qpd             new, empty product database\n"
    "  qbase add-qmodel FILE.ddq FILE.qpd KEY...  add QModel records (class QMD) with these keys\n"
    "  qbase list FILE.qpd                        class and key of every record\n"
    "  qbase dump FILE.qpd [FILE.ddq] [CLASS KEY] records with their attributes decoded\n";

// Exit code 2 marks wrong usage; Failed gives 1 for a failed operation, and success returns 0.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Failed(const std::string& what) {
  std::fprintf(stderr, "qbase: %s\n", what.c_str());
  return 1;
}

int CreateDictionary(const std::string& path) {
  std::string error;
  if (!qbase::CreateSilencerDictionary(path, &error)) return Failed(error);
  std::printf("created dictionary %s\n", path.c_str());
  return 0;
}

int CreateDatabase(const std::string& path) {
  std::string error;
  if (!qbase::ProductDatabase::Create(path, &error)) return Failed(error);
  std::printf("created database %s\n", path.c_str());
  return 0;
}

int AddQModels(const std::string& dictionaryPath, const std::string& databasePath,
               const std::vector<std::string>& keys) {
  std::string error;
  std::optional<qbase::Dictionary> dictionary = qbase::Dictionary::Load(dictionaryPath, &error);
  if (!dictionary) return Failed(error);
  // Checked before the database is opened, so a dictionary without the QModel class leaves the
  // database untouched.
  if (dictionary->FindClass(std::string_view(qbase::kQModelClassSymbol)) == nullptr) {
    return Failed(dictionaryPath + " defines no class " + qbase::kQModelClassSymbol);
  }
  auto database = qbase::ProductDatabase::Open(databasePath, false, &error);
  if (!database) return Failed(error);
  // A database opened for writing can still come back read-only, and then every Save would fail,
  // so the tool stops here.
  if (database->read_only()) return Failed(databasePath + " cannot be written");
  // One failed key makes the exit code 1, but the remaining keys are still tried. Keys that are
  // already present are reported and skipped, not counted as failures.
  int result = 0;
  for (const std::string& key : keys) {
    qbase::Record existing;
    if (database->Find(qbase::kQModelClassSymbol, key, &existing, &error)) {
      std::printf("QModel %s is there already\n", key.c_str());
      continue;
    }
    qbase::Record record;
    record.classSymbol = qbase::kQModelClassSymbol;
    record.key = key;
    // Find returns false both for an absent record and for a failed lookup; only a failed lookup
    // leaves error set, so that key is reported instead of saved.
    if (!error.empty() || !database->Save(record, &error)) {
      result = Failed("QModel " + key + " not added: " + error);
      continue;
    }
    std::printf("added QModel %s\n", key.c_str());
  }
  return result;
}

int List(const std::string& path) {
  std::string error;
  auto database = qbase::ProductDatabase::Open(path, true, &error);
  if (!database) return Failed(error);
  std::vector<std::pair<std::string, std::string>> records;
  if (!database->List(&records, &error)) return Failed(error);
  for (const auto& [classSymbol, key] : records) std::printf("%s\t%s\n", classSymbol.c_str(), key.c_str());
  return 0;
}

void PrintRecord(const qbase::Record& record, const qbase::Dictionary* dictionary) {
  std::printf("record %s %s\n", record.classSymbol.c_str(), record.key.c_str());
  for (const auto& [number, value] : record.attributes) {
    const qbase::AttributeDefinition* definition = dictionary ? dictionary->FindAttribute(number) : nullptr;
    // Each attribute line reads: the number, the dictionary's name when one is found and not
    // empty, the element count in brackets, then the decoded value.
    const std::string name = definition && !definition->name.empty() ? " " + definition->name : "";
    std::printf("  %d%s [%d]: %s\n", number, name.c_str(), value.count,
                qbase::FormatAttribute(number, value, definition).c_str());
  }
}

int Dump(const std::vector<std::string>& args) {
  // args: FILE.qpd [FILE.ddq] [CLASS KEY]
  if (args.empty() || args.size() > 4) return Usage();
  std::string error;
  auto database = qbase::ProductDatabase::Open(args[0], true, &error);
  if (!database) return Failed(error);
  std::optional<qbase::Dictionary> dictionary;
  std::size_t next = 1;
  // Sizes 2 and 4 carry a dictionary as args[1]; size 3 means args[1] and args[2] are the class
  // and key, with no dictionary.
  if (args.size() == 2 || args.size() == 4) {
    dictionary = qbase::Dictionary::Load(args[1], &error);
    if (!dictionary) return Failed(error);
    next = 2;
  }
  std::vector<std::pair<std::string, std::string>> wanted;
  // Anything past next is a class and key pair: with size 3 next is 1, with size 4 it is 2. With
  // size 1 or 2, nothing follows and every listed record is dumped.
  if (next < args.size()) {
    wanted.emplace_back(args[next], args[next + 1]);
  } else if (!database->List(&wanted, &error)) {
    return Failed(error);
  }
  for (const auto& [classSymbol, key] : wanted) {
    qbase::Record record;
    // The first record that cannot be read stops the dump with exit code 1, after the earlier
    // records were printed. An empty error means the record does not exist.
    if (!database->Find(classSymbol, key, &record, &error)) {
      return Failed(error.empty() ? "no record of class " + classSymbol + " with key " + key : error);
    }
    PrintRecord(record, dictionary ? &*dictionary : nullptr);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Utf8Arguments already leaves out the program's name, so args[0] is the command.
  std::vector<std::string> args = qbase_tool::Utf8Arguments(argc, argv);
  if (args.empty()) return Usage();
  const std::string command = args.front();
  // With the command removed, each handler indexes its own arguments from 0.
  args.erase(args.begin());
  // A known command with the wrong argument count falls through to Usage; dump checks its own
  // counts.
  if (command == "create-dictionary" && args.size() == 1) return CreateDictionary(args[0]);
  if (command == "create-database" && args.size() == 1) return CreateDatabase(args[0]);
  if (command == "add-qmodel" && args.size() >= 3) {
    return AddQModels(args[0], args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  if (command == "list" && args.size() == 1) return List(args[0]);
  if (command == "dump") return Dump(args);
  return Usage();
}

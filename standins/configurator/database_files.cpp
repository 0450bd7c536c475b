/*
 * Writes the four product-database files the server hands out: the full silencer dictionary, a
 * dictionary lacking the silencer class, a database with no records saved to it, and a database
 * holding one QModel record per distinct catalogue key plus optional filler. Old copies are
 * removed first, and any failure throws a runtime_error naming the file.
 */
#include "configurator/database_files.h"

#include <qbase/product_database.h>
#include <qbase/silencer_dictionary.h>

#include <cstdio>
#include <set>
#include <stdexcept>

namespace configurator {

// Keeps at most 30 characters and upper-cases ASCII letters: "ab-1" becomes "AB-1". Ids that
// differ only in case, or only after character 30, share a key and so a single record.
std::string QModelKey(const std::string& qmodelId) {
  std::string key = qmodelId.substr(0, 30);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

DatabaseFiles BuildDatabaseFiles(const Catalogue& catalogue, const std::string& folder, std::uint64_t fillerBytes) {
  DatabaseFiles files{folder + "/" + kDictionaryFileName, folder + "/" + kDatabaseFileName,
                      folder + "/noclass-" + kDictionaryFileName, folder + "/noqmodel-" + kDatabaseFileName};
  // The results are ignored: a file that is not there yet is fine.
  for (const std::string* path : {&files.dictionaryPath, &files.databasePath, &files.dictionaryWithoutClassPath,
                                  &files.databaseWithoutQModelPath})
    std::remove(path->c_str());
  std::string error;
  if (!qbase::CreateSilencerDictionary(files.dictionaryPath, &error))
    throw std::runtime_error("cannot make " + files.dictionaryPath + ": " + error);
  std::vector<qbase::RecordClass> classes;
  // The silencer classes, except the one with kSilencerClassSymbol.
  for (const qbase::RecordClass& recordClass : qbase::SilencerClasses())
    if (recordClass.symbol != qbase::kSilencerClassSymbol) classes.push_back(recordClass);
  if (!qbase::Dictionary::Create(files.dictionaryWithoutClassPath, classes, qbase::SilencerAttributes(), &error))
    throw std::runtime_error("cannot make " + files.dictionaryWithoutClassPath + ": " + error);
  if (!qbase::ProductDatabase::Create(files.databaseWithoutQModelPath, &error))
    throw std::runtime_error("cannot make " + files.databaseWithoutQModelPath + ": " + error);
  if (!qbase::ProductDatabase::Create(files.databasePath, &error))
    throw std::runtime_error("cannot make " + files.databasePath + ": " + error);
  auto database = qbase::ProductDatabase::Open(files.databasePath, false, &error);
  if (!database) throw std::runtime_error("cannot open " + files.databasePath + ": " + error);
  std::set<std::string> keys;
  for (const Silencer& s : catalogue.silencers) keys.insert(QModelKey(s.qmodelId));
  for (const std::string& key : keys) {
    qbase::Record record;
    record.classSymbol = qbase::kQModelClassSymbol;
    record.key = key;
    if (!database->Save(record, &error))
      throw std::runtime_error("cannot add QModel " + key + " to " + files.databasePath + ": " + error);
  }
  constexpr std::size_t kFillerText = 8192;
  constexpr int kQModelParameters = 1507;
  // Adds 8192-byte records until written reaches fillerBytes, so there are fillerBytes / 8192
  // records rounded up: 20000 gives FILLER-000001 to FILLER-000003.
  for (std::uint64_t written = 0, number = 1; written < fillerBytes; written += kFillerText, ++number) {
    char key[32];
    std::snprintf(key, sizeof key, "FILLER-%06llu", static_cast<unsigned long long>(number));
    qbase::Record record;
    record.classSymbol = qbase::kQModelClassSymbol;
    record.key = key;
    record.attributes[kQModelParameters] = {static_cast<std::int32_t>(kFillerText), std::string(kFillerText, 'p')};
    if (!database->Save(record, &error))
      throw std::runtime_error(std::string("cannot add ") + key + " to " + files.databasePath + ": " + error);
  }
  // Close can fail too, and the files are returned only if it succeeds.
  if (!database->Close(&error)) throw std::runtime_error("cannot close " + files.databasePath + ": " + error);
  return files;
}

}  // namespace configurator

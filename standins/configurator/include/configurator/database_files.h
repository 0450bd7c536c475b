// The product database files the export points at: a dictionary and a database with a QModel record for
// every model the catalogue names, made once at start with the product-database library.
#pragma once

#include <cstdint>
#include <string>

#include "configurator/catalogue.h"

namespace configurator {

inline constexpr char kDictionaryFileName[] = "brondel.ddq";
inline constexpr char kDatabaseFileName[] = "brondel.qpd";

struct DatabaseFiles {
  std::string dictionaryPath;
  std::string databasePath;
  // Served instead of those under the faults noclass and noqmodel.
  std::string dictionaryWithoutClassPath;
  std::string databaseWithoutQModelPath;
};

// Writes both files into `folder` (replacing earlier ones). With fillerBytes, the database also gets filler
// QModel records ("FILLER-000001", ...) holding about that many bytes of parameter text, to serve a database
// of a realistic size. Throws std::runtime_error with the reason.
DatabaseFiles BuildDatabaseFiles(const Catalogue& catalogue, const std::string& folder,
                                 std::uint64_t fillerBytes = 0);

// The key of the QModel record for a "QModelID" text: its first 30 characters, a to z in capitals.
std::string QModelKey(const std::string& qmodelId);

}  // namespace configurator

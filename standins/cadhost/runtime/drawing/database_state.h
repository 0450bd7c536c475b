// The inside of a drawing database, shared by the runtime's drawing files; nothing outside the runtime sees it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/acad/database.h"

namespace acad {

struct LayerEntry {
  std::wstring name;
  bool locked = false;
};

// Everything a transaction abort puts back. Objects are kept by handle; erased objects stay (flagged) so that
// pointers handed out earlier never dangle.
struct DatabaseContent {
  bool tilemode = true;
  AcGePoint3d ucsOrigin;
  AcGeVector3d ucsXDir = AcGeVector3d::kXAxis;
  AcGeVector3d ucsYDir = AcGeVector3d::kYAxis;
  std::vector<LayerEntry> layers;
  std::vector<std::wstring> regApps;
};

struct AcDbDatabase::State {
  DatabaseContent content;
  std::map<std::uint64_t, std::unique_ptr<AcDbObject>> objects;
  std::uint64_t nextHandle = 1;
  AcDbHandle blockTable;
};

// A saved copy of a database for rolling back.
struct DatabaseSnapshot {
  DatabaseContent content;
  std::map<std::uint64_t, std::unique_ptr<AcDbObject>> objects;
};

// The runtime's privileged access to objects and databases.
struct DatabaseAccess {
  static AcDbDatabase::State& state(AcDbDatabase& database) { return *database.state_; }
  static const AcDbDatabase::State& state(const AcDbDatabase& database) { return *database.state_; }

  // The object with that handle (erased ones included), or null.
  static AcDbObject* find(const AcDbDatabase& database, AcDbHandle handle);

  // Makes `object` resident under `handle` (a new one when null) with the given owner, open for write when
  // `open`. Returns the handle; the null handle when the handle is in use.
  static AcDbHandle add(AcDbDatabase& database, AcDbObject* object, AcDbHandle owner, bool open,
                        AcDbHandle handle = AcDbHandle());

  static std::vector<AcDbHandle>& entities(AcDbBlockTableRecord& record) { return record.entities_; }
  static std::vector<AcDbHandle>& records(AcDbBlockTable& table) { return table.records_; }
  static std::vector<AcDbHandle>& attributes(AcDbBlockReference& reference) { return reference.attributes_; }
  static void setBlock(AcDbBlockReference& reference, AcDbHandle block) { reference.block_ = block; }
  static std::vector<XDataGroup>& xdata(AcDbObject& object) { return object.xdata_; }
  static void setErased(AcDbObject& object, bool erased) { object.erased_ = erased; }
  static void open(AcDbObject& object, bool forWrite) {
    if (forWrite) object.writer_ = true;
    else ++object.readers_;
  }
  static AcDbObject* copy(const AcDbObject& object) { return object.copy(); }

  // Empties the database down to a block table without records (for reading a file into it).
  static void clear(AcDbDatabase& database);

  static std::unique_ptr<DatabaseSnapshot> snapshot(const AcDbDatabase& database);
  static void restore(AcDbDatabase& database, const DatabaseSnapshot& snapshot);
};

// Case-blind comparison of names (layers, blocks, applications).
bool SameName(const std::wstring& a, const std::wstring& b);

}  // namespace acad

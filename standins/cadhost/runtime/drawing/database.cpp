// The drawing database: object store, block table, layers, registered applications, UCS, opening objects.
#include <cwctype>

#include "database_state.h"

namespace acad {

// Keeps a drawing database's objects in a map from handle value to owned object, beside its
// settings, layers and registered application names, and hands out ids and opened objects over
// that map. DatabaseAccess::add takes ownership and assigns handles from nextHandle. find looks
// objects up, and acdbOpenObject marks them open for read or write through DatabaseAccess::open.
// snapshot deep-copies the content and every object, and restore writes a snapshot back into the
// objects still resident, so pointers already handed out stay valid. Layer and application names
// are matched without case by SameName, one towupper per character.
bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

// Erased objects stay in the map, so they are returned too; callers that care test isErased
// themselves.
AcDbObject* DatabaseAccess::find(const AcDbDatabase& database, AcDbHandle handle) {
  const auto& objects = database.state_->objects;
  const auto found = objects.find(handle.value());
  return found == objects.end() ? nullptr : found->second.get();
}

AcDbHandle DatabaseAccess::add(AcDbDatabase& database, AcDbObject* object, AcDbHandle owner, bool open,
                               AcDbHandle handle) {
  AcDbDatabase::State& state = *database.state_;
  if (handle.isNull()) handle = AcDbHandle(state.nextHandle);
  // A handle already in the map is refused before the object is touched, so the caller still owns
  // and must free it.
  if (state.objects.count(handle.value()) != 0) return AcDbHandle();
  // An explicit handle at or beyond the counter pushes the counter past it, so later automatic
  // handles never collide: adding handle 40 while nextHandle is 5 leaves nextHandle at 41.
  if (handle.value() >= state.nextHandle) state.nextHandle = handle.value() + 1;
  object->database_ = &database;
  object->handle_ = handle;
  object->owner_ = owner;
  object->writer_ = open;
  // From here the map owns the object and deletes it when the entry goes, as in clear or on
  // destruction.
  state.objects[handle.value()].reset(object);
  return handle;
}

// Unlike the constructor, this leaves no model-space record, so whatever refills the database must
// supply one.
void DatabaseAccess::clear(AcDbDatabase& database) {
  AcDbDatabase::State& state = *database.state_;
  state.objects.clear();
  state.content = DatabaseContent();
  state.content.layers.push_back({L"0", false});
  // Reset before add, so the new block table takes handle 1 again.
  state.nextHandle = 1;
  state.blockTable = add(database, new AcDbBlockTable, AcDbHandle(), false);
}

std::unique_ptr<DatabaseSnapshot> DatabaseAccess::snapshot(const AcDbDatabase& database) {
  auto saved = std::make_unique<DatabaseSnapshot>();
  saved->content = database.state_->content;
  // Every object is copied through copy(), so the snapshot owns copies that later edits cannot
  // reach.
  for (const auto& [handle, object] : database.state_->objects) saved->objects[handle].reset(object->copy());
  return saved;
}

void DatabaseAccess::restore(AcDbDatabase& database, const DatabaseSnapshot& saved) {
  database.state_->content = saved.content;
  // In place, so pointers of objects that are still open stay good; objects added since are erased.
  for (auto& [handle, object] : database.state_->objects) {
    const auto found = saved.objects.find(handle);
    // Objects created after the snapshot have no saved entry and take the else branch; nothing is
    // removed from the map here.
    if (found != saved.objects.end())
      object->restoreFrom(*found->second);
    else
      object->erased_ = true;
  }
}

// Handles come out in order: the block table gets 1 and the model-space record 2, owned by the
// table and listed in its records.
AcDbDatabase::AcDbDatabase() : state_(new State) {
  state_->content.layers.push_back({L"0", false});
  auto* table = new AcDbBlockTable;
  state_->blockTable = DatabaseAccess::add(*this, table, AcDbHandle(), false);
  auto* modelSpace = new AcDbBlockTableRecord;
  modelSpace->setName(ACDB_MODEL_SPACE);
  DatabaseAccess::records(*table).push_back(DatabaseAccess::add(*this, modelSpace, state_->blockTable, false));
}

AcDbDatabase::~AcDbDatabase() { delete state_; }

AcDbObjectId AcDbDatabase::blockTableId() const { return AcDbObjectId(const_cast<AcDbDatabase*>(this), state_->blockTable); }

ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
  return acdbOpenObject(table, blockTableId(), mode);
}

ErrorStatus AcDbDatabase::getObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle,
                                      std::uint32_t /*reserved*/) {
  id = AcDbObjectId::kNull;
  // Each refusal leaves id null; only a resident, non-erased object yields an id.
  if (createIfNotFound) return eNotImplementedYet;
  if (handle.isNull()) return eNullHandle;
  const AcDbObject* object = DatabaseAccess::find(*this, handle);
  if (object == nullptr) return eUnknownHandle;
  if (object->isErased()) return eWasErased;
  id = AcDbObjectId(this, handle);
  return eOk;
}

bool AcDbDatabase::tilemode() const { return state_->content.tilemode; }
void AcDbDatabase::setTilemode(bool model) { state_->content.tilemode = model; }
AcGePoint3d AcDbDatabase::ucsorg() const { return state_->content.ucsOrigin; }
AcGeVector3d AcDbDatabase::ucsxdir() const { return state_->content.ucsXDir; }
AcGeVector3d AcDbDatabase::ucsydir() const { return state_->content.ucsYDir; }

// Normalises xdir, then subtracts from ydir its part along x and normalises the remainder, so the
// stored axes are unit length and perpendicular. Example: xdir (2,0,0) and ydir (1,1,0) give x
// (1,0,0); ydir minus (1,0,0) leaves y (0,1,0). A ydir parallel to xdir leaves a remainder under
// 1e-9 and is refused. Nothing is stored on any refusal.
ErrorStatus AcDbDatabase::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xdir, const AcGeVector3d& ydir) {
  if (xdir.length() < 1e-12 || ydir.length() < 1e-12) return eInvalidInput;
  const AcGeVector3d x = xdir * (1.0 / xdir.length());
  AcGeVector3d y = ydir - x * ydir.dotProduct(x);
  if (y.length() < 1e-9) return eInvalidInput;
  y = y * (1.0 / y.length());
  state_->content.ucsOrigin = origin;
  state_->content.ucsXDir = x;
  state_->content.ucsYDir = y;
  return eOk;
}

namespace {

// Linear, case-blind search; a null name finds nothing rather than failing.
LayerEntry* FindLayer(DatabaseContent& content, const wchar_t* name) {
  if (name == nullptr) return nullptr;
  for (LayerEntry& layer : content.layers)
    if (SameName(layer.name, name)) return &layer;
  return nullptr;
}

}  // namespace

bool AcDbDatabase::hasLayer(const wchar_t* name) const { return FindLayer(state_->content, name) != nullptr; }

ErrorStatus AcDbDatabase::addLayer(const wchar_t* name, bool locked) {
  if (name == nullptr || *name == 0) return eInvalidInput;
  // Duplicates are judged case-blind, so "Walls" is refused once "WALLS" exists.
  if (hasLayer(name)) return eDuplicateKey;
  state_->content.layers.push_back({name, locked});
  return eOk;
}

ErrorStatus AcDbDatabase::setLayerLocked(const wchar_t* name, bool locked) {
  LayerEntry* layer = FindLayer(state_->content, name);
  if (layer == nullptr) return eKeyNotFound;
  layer->locked = locked;
  return eOk;
}

// An unknown or null layer name counts as unlocked.
bool AcDbDatabase::isLayerLocked(const wchar_t* name) const {
  const LayerEntry* layer = FindLayer(state_->content, name);
  return layer != nullptr && layer->locked;
}

bool AcDbDatabase::isAppRegistered(const wchar_t* name) const {
  if (name == nullptr) return false;
  for (const std::wstring& app : state_->content.regApps)
    if (SameName(app, name)) return true;
  return false;
}

ErrorStatus AcDbDatabase::registerApp(const wchar_t* name) {
  if (name == nullptr || *name == 0) return eInvalidInput;
  // Registering a name again, in any case, still returns eOk and adds no second entry.
  if (!isAppRegistered(name)) state_->content.regApps.emplace_back(name);
  return eOk;
}

// Erased objects are included, and ids come in ascending handle order because the map is ordered.
std::vector<AcDbObjectId> AcDbDatabase::allObjectIds() const {
  std::vector<AcDbObjectId> ids;
  for (const auto& entry : state_->objects)
    ids.emplace_back(const_cast<AcDbDatabase*>(this), AcDbHandle(entry.first));
  return ids;
}

// Erased objects are counted as well when isReadEnabled holds for them.
int AcDbDatabase::openObjectCount() const {
  int open = 0;
  for (const auto& entry : state_->objects)
    if (entry.second->isReadEnabled()) ++open;
  return open;
}

ErrorStatus acdbOpenObject(AcDbObject*& object, const AcDbObjectId& id, AcDb::OpenMode mode, bool openErased) {
  object = nullptr;
  if (id.isNull()) return eNullObjectId;
  AcDbObject* found = DatabaseAccess::find(*id.database(), id.handle());
  if (found == nullptr) return eUnknownHandle;
  if (found->isErased() && !openErased) return eWasErased;
  // A write open is refused for an entity on a locked layer, and for an object already open for
  // write or read by anyone.
  if (mode == AcDb::kForWrite) {
    if (auto* entity = dynamic_cast<AcDbEntity*>(found); entity && id.database()->isLayerLocked(entity->layer()))
      return eOnLockedLayer;
    if (found->isWriteEnabled()) return eWasOpenForWrite;
    if (found->isReadEnabled()) return eWasOpenForRead;
    DatabaseAccess::open(*found, true);
  } else {
    // Reads may pile up; each one raises the reader count, but no read is allowed while a writer
    // holds the object.
    if (found->isWriteEnabled()) return eWasOpenForWrite;
    DatabaseAccess::open(*found, false);
  }
  // object stays null on every failure path; it is set only here.
  object = found;
  return eOk;
}

ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, const AcDbObjectId& id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(entity, id, mode, openErased);
}

}  // namespace acad

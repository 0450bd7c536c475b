// Handles, objects and entities of the drawing database.
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "database_state.h"

namespace acad {

namespace {

// Hexadecimal digits to a number; 0 for anything else or more than 16 digits.
template <typename Char>
std::uint64_t ParseHandle(const Char* text) {
  // Null and empty text both give 0, the same result as text with a character that is not a
  // hexadecimal digit.
  if (text == nullptr || *text == 0) return 0;
  std::uint64_t value = 0;
  int digits = 0;
  for (const Char* c = text; *c != 0; ++c) {
    int digit;
    if (*c >= '0' && *c <= '9') digit = *c - '0';
    else if (*c >= 'a' && *c <= 'f') digit = *c - 'a' + 10;
    else if (*c >= 'A' && *c <= 'F') digit = *c - 'A' + 10;
    else return 0;
    // Digits are counted before the shift, so at most 16 hexadecimal digits (64 bits) ever reach
    // value and it cannot wrap. "FFFFFFFFFFFFFFFF" is the largest accepted text, and leading zeros
    // count too, so "00000000000000001" (17 digits) gives 0.
    if (++digits > 16) return 0;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

// The plane axes of a normal by the arbitrary-axis rule.
void PlaneAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis) {
  // If the normal is within 1/64 of the Z axis in both x and y, the X axis is Y × N, otherwise Z ×
  // N. Example: N = (0,0,1) gives X = (1,0,0) and Y = N × X = (0,1,0); N = (1,0,0) gives X = Z × N
  // = (0,1,0) and Y = (0,0,1).
  const double limit = 1.0 / 64.0;
  xAxis = (std::fabs(normal.x) < limit && std::fabs(normal.y) < limit)
              ? AcGeVector3d::kYAxis.crossProduct(normal)
              : AcGeVector3d::kZAxis.crossProduct(normal);
  xAxis = xAxis * (1.0 / xAxis.length());
  // N × X is a unit vector only when the normal is a unit vector, which setNormal and transformBy
  // keep for block references.
  yAxis = normal.crossProduct(xAxis);
}

}  // namespace

// Methods below assign kNull to their out-ids before any check, so a failing call always leaves a
// null id behind.
const AcDbObjectId AcDbObjectId::kNull{};

AcDbHandle::AcDbHandle(const wchar_t* text) : value_(ParseHandle(text)) {}
AcDbHandle::AcDbHandle(const char* text) : value_(ParseHandle(text)) {}

// Uppercase hexadecimal with no leading zeros: 255 gives "FF" and 0 gives "0". Twenty chars hold
// the 16 digits plus the terminator.
std::string AcDbHandle::text() const {
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value_));
  return buffer;
}

// length counts the terminator, so "FF" needs at least 3. When the buffer is too small it is left
// as an empty string and false is returned.
bool AcDbHandle::getIntoAsciiBuffer(wchar_t* buffer, std::size_t length) const {
  if (buffer == nullptr || length == 0) return false;
  const std::string digits = text();
  if (digits.size() + 1 > length) {
    buffer[0] = 0;
    return false;
  }
  for (std::size_t i = 0; i < digits.size(); ++i) buffer[i] = static_cast<wchar_t>(digits[i]);
  buffer[digits.size()] = 0;
  return true;
}

// ---- AcDbObject ----

AcDbObject::~AcDbObject() = default;

// writer_ and readers_ are not copied, so a copy does not take over the source's open state;
// assignment likewise keeps the target's own open state.
AcDbObject::AcDbObject(const AcDbObject& other)
    : database_(other.database_), handle_(other.handle_), owner_(other.owner_), erased_(other.erased_),
      xdata_(other.xdata_) {}

AcDbObject& AcDbObject::operator=(const AcDbObject& other) {
  database_ = other.database_;
  handle_ = other.handle_;
  owner_ = other.owner_;
  erased_ = other.erased_;
  xdata_ = other.xdata_;
  return *this;
}

// An object outside a database counts as write-enabled, so setters work on a newly created entity
// before it is appended.
ErrorStatus AcDbObject::assertWriteEnabled() const {
  return (database_ == nullptr || writer_) ? eOk : eNotOpenForWrite;
}

// One call undoes the write open if there is one, otherwise one read open. Closing an object that
// is not open returns eNotOpenForRead, and an object outside a database always closes with eOk.
ErrorStatus AcDbObject::close() {
  if (database_ == nullptr) return eOk;
  if (writer_) {
    writer_ = false;
    return eOk;
  }
  if (readers_ > 0) {
    --readers_;
    return eOk;
  }
  return eNotOpenForRead;
}

// Erased objects stay in the database; the iterators and getAt skip them. A block reference's
// attributes are marked erased along with it, without being opened themselves.
ErrorStatus AcDbObject::erase() {
  if (database_ == nullptr) return eNotInDatabase;
  if (!writer_) return eNotOpenForWrite;
  erased_ = true;
  if (auto* reference = dynamic_cast<AcDbBlockReference*>(this))
    for (AcDbHandle attribute : DatabaseAccess::attributes(*reference))
      if (AcDbObject* owned = DatabaseAccess::find(*database_, attribute)) DatabaseAccess::setErased(*owned, true);
  return eOk;
}

// ---- Entities ----

AcDbEntity::~AcDbEntity() = default;

// The layer must already exist in the database, whereas appendAcDbEntity creates a missing layer.
// An entity not yet in a database accepts any non-empty name.
ErrorStatus AcDbEntity::setLayer(const wchar_t* name) {
  if (name == nullptr || *name == 0) return eInvalidInput;
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  if (database() != nullptr && !database()->hasLayer(name)) return eKeyNotFound;
  layer_ = name;
  return eOk;
}

AcDbLine::~AcDbLine() = default;

ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  start_ = point;
  return eOk;
}

ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  end_ = point;
  return eOk;
}

ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& transform) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  start_.transformBy(transform);
  end_.transformBy(transform);
  return eOk;
}

// Null text or tag becomes an empty string.
AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag)
    : position_(position), tag_(tag ? tag : L""), text_(text ? text : L"") {}

AcDbAttribute::~AcDbAttribute() = default;

// Null is rejected before the write check, so it gives eInvalidInput even on an object that is not
// open.
ErrorStatus AcDbAttribute::setTag(const wchar_t* tag) {
  if (tag == nullptr) return eInvalidInput;
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  tag_ = tag;
  return eOk;
}

ErrorStatus AcDbAttribute::setTextString(const wchar_t* text) {
  if (text == nullptr) return eInvalidInput;
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  text_ = text;
  return eOk;
}

ErrorStatus AcDbAttribute::setPosition(const AcGePoint3d& position) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  position_ = position;
  return eOk;
}

ErrorStatus AcDbAttribute::transformBy(const AcGeMatrix3d& transform) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  position_.transformBy(transform);
  return eOk;
}

AcDbBlockReference::~AcDbBlockReference() = default;

// The X axis is the plane's X turned by rotation_ within the plane, and the origin is position_.
// Example: normal (0,0,1) and rotation π/2 give X = (0,1,0) and Y = N × X = (-1,0,0).
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  AcGeVector3d planeX, planeY;
  PlaneAxes(normal_, planeX, planeY);
  const AcGeVector3d xAxis = planeX * std::cos(rotation_) + planeY * std::sin(rotation_);
  const AcGeVector3d yAxis = normal_.crossProduct(xAxis);
  AcGeMatrix3d matrix;
  matrix.setCoordSystem(position_, xAxis, yAxis, normal_);
  return matrix;
}

ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  position_ = position;
  return eOk;
}

// Lengths under 1e-12 are rejected before the write check. Other normals are stored at unit
// length: (0,0,2) is stored as (0,0,1).
ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) {
  if (normal.length() < 1e-12) return eInvalidInput;
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  normal_ = normal * (1.0 / normal.length());
  return eOk;
}

ErrorStatus AcDbBlockReference::setRotation(double radians) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  rotation_ = radians;
  return eOk;
}

// Only the handle is kept; the id's database is not compared with this one.
ErrorStatus AcDbBlockReference::setBlockTableRecord(const AcDbObjectId& id) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  block_ = id.handle();
  return eOk;
}

ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& transform) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  // The current world X axis is column 0 of blockTransform. It is transformed together with the
  // normal, and the rotation is then recovered against the new plane axes.
  const AcGeMatrix3d before = blockTransform();
  AcGeVector3d xAxis(before(0, 0), before(1, 0), before(2, 0));
  AcGeVector3d normal = normal_;
  xAxis.transformBy(transform);
  normal.transformBy(transform);
  // This returns before any member changes, so a transform that collapses the normal leaves the
  // reference as it was.
  if (normal.length() < 1e-12) return eInvalidInput;
  normal = normal * (1.0 / normal.length());
  position_.transformBy(transform);
  normal_ = normal;
  AcGeVector3d planeX, planeY;
  PlaneAxes(normal_, planeX, planeY);
  // atan2 gives an angle in (-π, π]. Example: turning 90° about Z with normal Z takes X from
  // (1,0,0) to (0,1,0); the plane axes are still (1,0,0) and (0,1,0), so the rotation becomes
  // atan2(1, 0) = π/2.
  rotation_ = std::atan2(xAxis.dotProduct(planeY), xAxis.dotProduct(planeX));
  // Attributes are moved through position_ directly, with no write check of their own. Erased
  // attributes are moved too.
  if (database() != nullptr)
    for (AcDbHandle handle : attributes_)
      if (auto* attribute = dynamic_cast<AcDbAttribute*>(DatabaseAccess::find(*database(), handle))) {
        AcGePoint3d position = attribute->position();
        attribute->position_ = position.transformBy(transform);
      }
  return eOk;
}

// The checks run in order: null attribute, reference not in a database, reference not open for
// write, attribute already in a database. The attribute is added with this reference's handle as
// its owner.
ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute) {
  id = AcDbObjectId::kNull;
  if (attribute == nullptr) return eNullObjectPointer;
  if (database() == nullptr) return eNotInDatabase;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (attribute->database() != nullptr) return eAlreadyInDb;
  const AcDbHandle handle = DatabaseAccess::add(*database(), attribute, this->handle(), true);
  attributes_.push_back(handle);
  id = AcDbObjectId(database(), handle);
  return eOk;
}

// The caller owns the returned iterator. It is a snapshot taken at the call that skips erased
// attributes and handles that no longer resolve.
AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
  std::vector<AcDbObjectId> ids;
  for (AcDbHandle handle : attributes_) {
    const AcDbObject* attribute = database() ? DatabaseAccess::find(*database(), handle) : nullptr;
    if (attribute != nullptr && !attribute->isErased()) ids.emplace_back(database(), handle);
  }
  return new AcDbObjectIterator(std::move(ids));
}

AcDbCustomEntity::~AcDbCustomEntity() = default;

ErrorStatus AcDbCustomEntity::transformBy(const AcGeMatrix3d& transform) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  // The new transform goes on the left, so it is applied after the one already stored.
  transform_ = transform * transform_;
  return eOk;
}

ErrorStatus AcDbCustomEntity::setTransform(const AcGeMatrix3d& transform) {
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  transform_ = transform;
  return eOk;
}

// ---- Block table and records ----

AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

ErrorStatus AcDbBlockTableRecord::setName(const wchar_t* name) {
  if (name == nullptr || *name == 0) return eInvalidInput;
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  name_ = name;
  return eOk;
}

ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  id = AcDbObjectId::kNull;
  if (entity == nullptr) return eNullObjectPointer;
  if (database() == nullptr) return eNotInDatabase;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (entity->database() != nullptr) return eAlreadyInDb;
  // The entity's layer is created when missing, so once appended an entity's layer always exists
  // in the database.
  if (!database()->hasLayer(entity->layer())) database()->addLayer(entity->layer());
  const AcDbHandle handle = DatabaseAccess::add(*database(), entity, this->handle(), true);
  entities_.push_back(handle);
  id = AcDbObjectId(database(), handle);
  return eOk;
}

// Like attributeIterator: the caller owns the result, and erased or unresolved entities are left
// out.
AcDbObjectIterator* AcDbBlockTableRecord::newIterator() const {
  std::vector<AcDbObjectId> ids;
  for (AcDbHandle handle : entities_) {
    const AcDbObject* entity = database() ? DatabaseAccess::find(*database(), handle) : nullptr;
    if (entity != nullptr && !entity->isErased()) ids.emplace_back(database(), handle);
  }
  return new AcDbObjectIterator(std::move(ids));
}

AcDbBlockTable::~AcDbBlockTable() = default;

ErrorStatus AcDbBlockTable::getAt(const wchar_t* name, AcDbObjectId& id) const {
  id = AcDbObjectId::kNull;
  if (name == nullptr || database() == nullptr) return eInvalidInput;
  // A linear scan in insertion order, using the first live record whose name passes SameName.
  // Erased records are skipped, so their names can be added again.
  for (AcDbHandle handle : records_) {
    const auto* record = dynamic_cast<const AcDbBlockTableRecord*>(DatabaseAccess::find(*database(), handle));
    if (record != nullptr && !record->isErased() && SameName(record->name(), name)) {
      id = record->objectId();
      return eOk;
    }
  }
  return eKeyNotFound;
}

// On a failed lookup record stays null, and the lookup's status is returned without opening
// anything.
ErrorStatus AcDbBlockTable::getAt(const wchar_t* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode) const {
  record = nullptr;
  AcDbObjectId id;
  if (const ErrorStatus status = getAt(name, id); status != eOk) return status;
  return acdbOpenObject(record, id, mode);
}

bool AcDbBlockTable::has(const wchar_t* name) const {
  AcDbObjectId id;
  return getAt(name, id) == eOk;
}

ErrorStatus AcDbBlockTable::add(AcDbObjectId& id, AcDbBlockTableRecord* record) {
  id = AcDbObjectId::kNull;
  if (record == nullptr) return eNullObjectPointer;
  if (database() == nullptr) return eNotInDatabase;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (record->database() != nullptr) return eAlreadyInDb;
  if (*record->name() == 0) return eInvalidInput;
  // has ignores erased records, so eDuplicateKey only comes from a live record with the same name.
  if (has(record->name())) return eDuplicateKey;
  const AcDbHandle handle = DatabaseAccess::add(*database(), record, this->handle(), true);
  records_.push_back(handle);
  id = AcDbObjectId(database(), handle);
  return eOk;
}

}  // namespace acad

// The drawing database: objects with hexadecimal handles, the block table with its records, entities (lines,
// block references with attributes, and custom entities that other applications put into the drawing),
// layers, registered applications and extended data.
//
// Ownership. A database owns every object in it. acdbOpenObject hands out a pointer to the database's own
// object; the caller must close() it and never delete it. A new entity is created by the caller with new and
// given to the database by AcDbBlockTableRecord::appendAcDbEntity; from then on the database owns it and the
// caller closes it like an opened object. Only an entity that was never appended is deleted by its creator.
//
// Opening. An object is open for read any number of times, or open for write once; opening it for write while
// it is open (or for read while it is open for write) fails with eWasOpenForRead / eWasOpenForWrite. An entity
// on a locked layer opens for read but not for write (eOnLockedLayer). An erased object does not open
// (eWasErased). Setters of a closed or read-only object change nothing and give eNotOpenForWrite.
//
// Handles are 64-bit numbers written as upper-case hexadecimal text without leading zeros; a database never
// gives the same handle twice, not even after a transaction abort took the object back out.
//
// All calls run on the host's main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/acad/geometry.h"
#include "platform/acad/status.h"
#include "platform/acad/types.h"

#ifndef ACAD_PORT_CLASS
#define ACAD_PORT_CLASS __attribute__((visibility("default")))
#endif

namespace acad {

class AcDbDatabase;
class AcDbObject;
class AcDbEntity;
class AcDbBlockTableRecord;
class AcDbObjectIterator;

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1 };
}  // namespace AcDb

// The name of the model space's block table record.
inline constexpr const wchar_t* ACDB_MODEL_SPACE = L"*Model_Space";

class ACAD_PORT_CLASS AcDbHandle {
 public:
  AcDbHandle() = default;
  explicit AcDbHandle(std::uint64_t value) : value_(value) {}
  // Parses hexadecimal text (either case); anything that is not hexadecimal, or longer than 16 digits,
  // gives the null handle.
  explicit AcDbHandle(const wchar_t* text);
  explicit AcDbHandle(const char* text);

  bool isNull() const { return value_ == 0; }
  std::uint64_t value() const { return value_; }
  // The hexadecimal text ("1F"); false and an empty text when the buffer (length in characters, terminator
  // included) is too small.
  bool getIntoAsciiBuffer(wchar_t* buffer, std::size_t length) const;
  std::string text() const;

  bool operator==(const AcDbHandle& other) const { return value_ == other.value_; }
  bool operator!=(const AcDbHandle& other) const { return value_ != other.value_; }
  bool operator<(const AcDbHandle& other) const { return value_ < other.value_; }

 private:
  std::uint64_t value_ = 0;
};

// Names one object of one database. Stays valid for the database's life, across transactions.
class ACAD_PORT_CLASS AcDbObjectId {
 public:
  AcDbObjectId() = default;
  AcDbObjectId(AcDbDatabase* database, AcDbHandle handle) : database_(database), handle_(handle) {}

  static const AcDbObjectId kNull;

  bool isNull() const { return database_ == nullptr || handle_.isNull(); }
  AcDbHandle handle() const { return handle_; }
  AcDbDatabase* database() const { return database_; }

  bool operator==(const AcDbObjectId& other) const {
    return database_ == other.database_ && handle_ == other.handle_;
  }
  bool operator!=(const AcDbObjectId& other) const { return !(*this == other); }
  bool operator<(const AcDbObjectId& other) const { return handle_ < other.handle_; }

 private:
  AcDbDatabase* database_ = nullptr;
  AcDbHandle handle_;
};

// One group of extended data as the database keeps it.
struct XDataGroup {
  short code = 0;           // 1001 application name, 1000 text, 1040 real, 1070 short, 1071 long, 1010 point
  std::wstring text;        // 1000, 1001
  double real = 0.0;        // 1040
  long integer = 0;         // 1070, 1071
  double point[3] = {0, 0, 0};  // 1010
};

class ACAD_PORT_CLASS AcDbObject {
 public:
  virtual ~AcDbObject();

  // The class name as the drawing file writes it ("AcDbLine", ...).
  virtual const wchar_t* isA() const = 0;

  AcDbObjectId objectId() const { return AcDbObjectId(database_, handle_); }
  AcDbHandle handle() const { return handle_; }
  void getAcDbHandle(AcDbHandle& handle) const { handle = handle_; }
  AcDbDatabase* database() const { return database_; }
  AcDbObjectId ownerId() const { return AcDbObjectId(database_, owner_); }

  bool isReadEnabled() const { return readers_ > 0 || writer_; }
  bool isWriteEnabled() const { return writer_; }
  bool isErased() const { return erased_; }

  // Ends one opening. An object that was never appended (not database-resident) is not affected.
  ErrorStatus close();
  // Marks the object erased (open for write).
  ErrorStatus erase();

  // A copy of the extended data of one registered application (a chain starting with its 1001 group), or of
  // every application when appName is null; null when there is none. Free with acutRelRb.
  resbuf* xData(const wchar_t* appName = nullptr) const;
  // Replaces the extended data of every application named by a 1001 group in the chain (a 1001 group
  // followed by nothing removes that application's data). Needs the object open for write; each application
  // must be registered (eRegappIdNotFound); the chain must start with a 1001 group and hold only extended-data
  // codes (eInvalidInput); a text longer than 255 characters is refused (eStringTooLong).
  ErrorStatus setXData(const resbuf* chain);

  // The groups as kept, for the host's own file code and tests.
  const std::vector<XDataGroup>& xDataGroups() const { return xdata_; }

 protected:
  AcDbObject() = default;
  // Copies carry everything but the open state.
  AcDbObject(const AcDbObject& other);
  AcDbObject& operator=(const AcDbObject& other);
  // eOk when the object may be changed now, else eNotOpenForWrite. A new object that is not yet in a
  // database may always be changed.
  ErrorStatus assertWriteEnabled() const;

 private:
  friend class AcDbDatabase;
  friend struct DatabaseAccess;
  virtual AcDbObject* copy() const = 0;
  virtual void restoreFrom(const AcDbObject& saved) = 0;

  AcDbDatabase* database_ = nullptr;
  AcDbHandle handle_;
  AcDbHandle owner_;
  int readers_ = 0;
  bool writer_ = false;
  bool erased_ = false;
  std::vector<XDataGroup> xdata_;
};

class ACAD_PORT_CLASS AcDbEntity : public AcDbObject {
 public:
  ~AcDbEntity() override;
  // The layer name; layer "0" until set.
  const wchar_t* layer() const { return layer_.c_str(); }
  // Sets the layer by name; a layer that the database does not know is created on append.
  ErrorStatus setLayer(const wchar_t* name);
  // Moves, turns or scales the entity by the matrix.
  virtual ErrorStatus transformBy(const AcGeMatrix3d& transform) = 0;
  // Recorded so tests can see that an entity was marked for redrawing.
  void recordGraphicsModified(bool modified = true) { graphicsModified_ = modified; }
  bool graphicsModified() const { return graphicsModified_; }

 protected:
  AcDbEntity() = default;
  AcDbEntity(const AcDbEntity&) = default;
  AcDbEntity& operator=(const AcDbEntity&) = default;

 private:
  std::wstring layer_ = L"0";
  bool graphicsModified_ = false;
};

class ACAD_PORT_CLASS AcDbLine : public AcDbEntity {
 public:
  AcDbLine() = default;
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start_(start), end_(end) {}
  ~AcDbLine() override;
  const wchar_t* isA() const override { return L"AcDbLine"; }
  AcGePoint3d startPoint() const { return start_; }
  AcGePoint3d endPoint() const { return end_; }
  ErrorStatus setStartPoint(const AcGePoint3d& point);
  ErrorStatus setEndPoint(const AcGePoint3d& point);
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;

 private:
  AcDbLine(const AcDbLine&) = default;
  AcDbObject* copy() const override { return new AcDbLine(*this); }
  void restoreFrom(const AcDbObject& saved) override { *this = static_cast<const AcDbLine&>(saved); }
  AcDbLine& operator=(const AcDbLine&) = default;
  AcGePoint3d start_, end_;
};

// An attribute of a block reference: a tag and its text, at a position. Owned by its block reference.
class ACAD_PORT_CLASS AcDbAttribute : public AcDbEntity {
 public:
  AcDbAttribute() = default;
  AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag);
  ~AcDbAttribute() override;
  const wchar_t* isA() const override { return L"AcDbAttribute"; }
  // The tag and text; the pointers stay valid until the attribute changes or closes.
  const wchar_t* tag() const { return tag_.c_str(); }
  const wchar_t* textString() const { return text_.c_str(); }
  AcGePoint3d position() const { return position_; }
  ErrorStatus setTag(const wchar_t* tag);
  ErrorStatus setTextString(const wchar_t* text);
  ErrorStatus setPosition(const AcGePoint3d& position);
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;

 private:
  friend class AcDbBlockReference;  // moves its attributes with it
  AcDbAttribute(const AcDbAttribute&) = default;
  AcDbObject* copy() const override { return new AcDbAttribute(*this); }
  void restoreFrom(const AcDbObject& saved) override { *this = static_cast<const AcDbAttribute&>(saved); }
  AcDbAttribute& operator=(const AcDbAttribute&) = default;
  AcGePoint3d position_;
  std::wstring tag_, text_;
};

// Walks the ids of an owner's sub-objects. Deleted by whoever asked for it.
class ACAD_PORT_CLASS AcDbObjectIterator {
 public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids) : ids_(std::move(ids)) {}
  bool done() const { return index_ >= ids_.size(); }
  void step() { ++index_; }
  void start() { index_ = 0; }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId::kNull : ids_[index_]; }

 private:
  std::vector<AcDbObjectId> ids_;
  std::size_t index_ = 0;
};

// An insertion of a block: position, normal of its plane, rotation in that plane, the block's record and
// its attributes.
class ACAD_PORT_CLASS AcDbBlockReference : public AcDbEntity {
 public:
  AcDbBlockReference() = default;
  AcDbBlockReference(const AcGePoint3d& position, const AcDbObjectId& blockTableRecord)
      : position_(position), block_(blockTableRecord.handle()) {}
  ~AcDbBlockReference() override;
  const wchar_t* isA() const override { return L"AcDbBlockReference"; }

  AcGePoint3d position() const { return position_; }
  AcGeVector3d normal() const { return normal_; }
  double rotation() const { return rotation_; }
  AcDbObjectId blockTableRecord() const { return AcDbObjectId(database(), block_); }
  // Block coordinates to world coordinates: the block's x axis turned by the rotation in the plane of the
  // normal (arbitrary-axis rule), the normal as z, the position as origin.
  AcGeMatrix3d blockTransform() const;

  ErrorStatus setPosition(const AcGePoint3d& position);
  ErrorStatus setNormal(const AcGeVector3d& normal);  // eInvalidInput for a zero vector
  ErrorStatus setRotation(double radians);
  ErrorStatus setBlockTableRecord(const AcDbObjectId& id);
  // Moves the reference and every attribute it owns.
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;

  // Appends an attribute: the reference must be database-resident and open for write; the database takes the
  // attribute, which stays open for write until the caller closes it.
  ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute);
  // A new iterator over the attribute ids; the caller deletes it.
  AcDbObjectIterator* attributeIterator() const;

 private:
  friend struct DatabaseAccess;
  AcDbBlockReference(const AcDbBlockReference&) = default;
  AcDbObject* copy() const override { return new AcDbBlockReference(*this); }
  void restoreFrom(const AcDbObject& saved) override { *this = static_cast<const AcDbBlockReference&>(saved); }
  AcDbBlockReference& operator=(const AcDbBlockReference&) = default;
  AcGePoint3d position_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  double rotation_ = 0.0;
  AcDbHandle block_;
  std::vector<AcDbHandle> attributes_;
};

// An entity of another application's class (for example a part of an HVAC model). The drawing keeps its class
// name, its accumulated transform and its extended data; the owning application keeps the rest.
class ACAD_PORT_CLASS AcDbCustomEntity : public AcDbEntity {
 public:
  explicit AcDbCustomEntity(const wchar_t* className) : className_(className ? className : L"") {}
  ~AcDbCustomEntity() override;
  const wchar_t* isA() const override { return className_.c_str(); }
  AcGeMatrix3d transform() const { return transform_; }
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus setTransform(const AcGeMatrix3d& transform);

 private:
  AcDbCustomEntity(const AcDbCustomEntity&) = default;
  AcDbObject* copy() const override { return new AcDbCustomEntity(*this); }
  void restoreFrom(const AcDbObject& saved) override { *this = static_cast<const AcDbCustomEntity&>(saved); }
  AcDbCustomEntity& operator=(const AcDbCustomEntity&) = default;
  std::wstring className_;
  AcGeMatrix3d transform_;
};

class ACAD_PORT_CLASS AcDbBlockTableRecord : public AcDbObject {
 public:
  AcDbBlockTableRecord() = default;
  ~AcDbBlockTableRecord() override;
  const wchar_t* isA() const override { return L"AcDbBlockTableRecord"; }
  const wchar_t* name() const { return name_.c_str(); }
  ErrorStatus getName(const wchar_t*& name) const {
    name = name_.c_str();
    return eOk;
  }
  ErrorStatus setName(const wchar_t* name);

  // Makes the entity database-resident in this block with a new handle. The record must be open for write;
  // the entity must not be in a database yet (eAlreadyInDb). The entity is then open for write.
  ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
  ErrorStatus appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId unused;
    return appendAcDbEntity(unused, entity);
  }
  // A new iterator over the ids of the entities in this block (erased ones left out); the caller deletes it.
  AcDbObjectIterator* newIterator() const;

 private:
  friend struct DatabaseAccess;
  AcDbBlockTableRecord(const AcDbBlockTableRecord&) = default;
  AcDbObject* copy() const override { return new AcDbBlockTableRecord(*this); }
  void restoreFrom(const AcDbObject& saved) override { *this = static_cast<const AcDbBlockTableRecord&>(saved); }
  AcDbBlockTableRecord& operator=(const AcDbBlockTableRecord&) = default;
  std::wstring name_;
  std::vector<AcDbHandle> entities_;
};

class ACAD_PORT_CLASS AcDbBlockTable : public AcDbObject {
 public:
  ~AcDbBlockTable() override;
  const wchar_t* isA() const override { return L"AcDbBlockTable"; }
  // The record of that name (compared without regard to case), opened in the given mode; eKeyNotFound.
  ErrorStatus getAt(const wchar_t* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode) const;
  ErrorStatus getAt(const wchar_t* name, AcDbObjectId& id) const;
  bool has(const wchar_t* name) const;
  // Adds a new record (the table open for write; eDuplicateKey for a name in use). The record is open for
  // write afterwards.
  ErrorStatus add(AcDbObjectId& id, AcDbBlockTableRecord* record);

 private:
  friend class AcDbDatabase;
  friend struct DatabaseAccess;
  AcDbBlockTable() = default;
  AcDbBlockTable(const AcDbBlockTable&) = default;
  AcDbObject* copy() const override { return new AcDbBlockTable(*this); }
  void restoreFrom(const AcDbObject& saved) override { *this = static_cast<const AcDbBlockTable&>(saved); }
  AcDbBlockTable& operator=(const AcDbBlockTable&) = default;
  std::vector<AcDbHandle> records_;
};

// A drawing. Created empty (a block table with "*Model_Space", layer "0", the world UCS) or read from a file
// by the host (see cadhost/drawing.h).
class ACAD_PORT_CLASS AcDbDatabase {
 public:
  AcDbDatabase();
  ~AcDbDatabase();
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
  AcDbObjectId blockTableId() const;
  // The id of the object with that handle: eNullHandle for the null handle, eUnknownHandle when there is no
  // such object (createIfNotFound is not supported and must be false), eWasErased for an erased object.
  ErrorStatus getObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle,
                          std::uint32_t reserved = 0);

  // Model space and paper space: true while the model tab is current.
  bool tilemode() const;
  void setTilemode(bool model);
  // The current UCS of model space in world coordinates.
  AcGePoint3d ucsorg() const;
  AcGeVector3d ucsxdir() const;
  AcGeVector3d ucsydir() const;
  // Sets the UCS; eInvalidInput when the axes are zero or parallel. ydir is made perpendicular to xdir.
  ErrorStatus setUcs(const AcGePoint3d& origin, const AcGeVector3d& xdir, const AcGeVector3d& ydir);

  // Layers by name (without regard to case).
  bool hasLayer(const wchar_t* name) const;
  ErrorStatus addLayer(const wchar_t* name, bool locked = false);
  ErrorStatus setLayerLocked(const wchar_t* name, bool locked);
  bool isLayerLocked(const wchar_t* name) const;

  // Registered applications (names compared without regard to case).
  bool isAppRegistered(const wchar_t* name) const;
  ErrorStatus registerApp(const wchar_t* name);

  // For the host: every object ever added, erased ones included, in handle order.
  std::vector<AcDbObjectId> allObjectIds() const;
  // How many objects are open now (a leak check for tests).
  int openObjectCount() const;

  struct State;

 private:
  friend struct DatabaseAccess;
  State* state_;
};

// Opens an object of the database the id names. eNullObjectId, eUnknownHandle, eWasErased, eOnLockedLayer,
// eWasOpenForRead, eWasOpenForWrite; eNotThatKindOfClass from the typed forms when the object is of another
// class (it is not left open then).
ErrorStatus acdbOpenObject(AcDbObject*& object, const AcDbObjectId& id, AcDb::OpenMode mode,
                           bool openErased = false);
ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, const AcDbObjectId& id, AcDb::OpenMode mode,
                               bool openErased = false);
template <typename T>
ErrorStatus acdbOpenObject(T*& object, const AcDbObjectId& id, AcDb::OpenMode mode, bool openErased = false) {
  object = nullptr;
  AcDbObject* any = nullptr;
  const ErrorStatus status = acdbOpenObject(any, id, mode, openErased);
  if (status != eOk) return status;
  object = dynamic_cast<T*>(any);
  if (object == nullptr) {
    any->close();
    return eNotThatKindOfClass;
  }
  return eOk;
}

// The database of the current document; null when no drawing is open.
AcDbDatabase* acdbCurDwg();

// Registers an application name for extended data in the working database. RTNORM, or RTERROR without a
// working database or for an empty name.
int acdbRegApp(const wchar_t* appName);

}  // namespace acad

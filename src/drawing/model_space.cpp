/*
 * Adds an entity to the model space of the working database, rewrites the text of a block
 * reference's attributes, and moves an entity by a vector. Each function opens the database
 * objects it needs and closes them before it returns. AppendToModelSpace reports failures as an
 * ErrorStatus, UpdateAttribute as -1 after printing the caught exception, and MoveEntity by
 * throwing std::runtime_error.
 */
#include "drawing/model_space.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "drawing/text_conversions.h"
#include "platform/acad/host.h"
#include "support/caught_exception.h"

namespace VXUtils {

using acad::ErrorStatus;

ErrorStatus AppendToModelSpace(acad::AcDbEntity* entity, acad::AcDbObjectId& id) {
  // Reset first, so every failing return leaves the caller with a null id.
  id = acad::AcDbObjectId::kNull;
  acad::AcDbDatabase* database = acad::acdbHostApplicationServices()->workingDatabase();
  if (database == nullptr) return acad::eNoDatabase;
  acad::AcDbBlockTable* table = nullptr;
  ErrorStatus status = database->getBlockTable(table, acad::AcDb::kForRead);
  if (status != acad::eOk) return status;
  acad::AcDbBlockTableRecord* modelSpace = nullptr;
  status = table->getAt(acad::ACDB_MODEL_SPACE, modelSpace, acad::AcDb::kForWrite);
  // The block table is closed before getAt's status is checked, so it is closed on both paths;
  // when getAt fails, modelSpace was never opened and needs no close.
  const ErrorStatus tableClosed = table->close();
  if (status != acad::eOk) return status;
  // The record is already open for write here, so it is closed before the table's close error is
  // returned.
  if (tableClosed != acad::eOk) {
    modelSpace->close();
    return tableClosed;
  }
  status = modelSpace->appendAcDbEntity(id, entity);
  const ErrorStatus recordClosed = modelSpace->close();
  // An append error takes precedence over the record's close error.
  return status != acad::eOk ? status : recordClosed;
}

int UpdateAttribute(acad::AcDbBlockReference* reference, const char* tag, const char* text) {
  if (reference == nullptr) return -1;
  try {
    // Both thrown strings land in the catch below and give -1, the same as a null reference.
    if (tag == nullptr || text == nullptr) throw "no attribute tag or text";
    // The iterator is owned here, so it is deleted on the normal return and when an exception is
    // thrown.
    std::unique_ptr<acad::AcDbObjectIterator> attributes(reference->attributeIterator());
    if (!attributes) throw "the block reference has no attribute iterator";
    // Converted once, outside the loop, because the same text goes into every matching attribute.
    const std::wstring wideText = AnsiToWide(text);
    for (; !attributes->done(); attributes->step()) {
      acad::AcDbAttribute* attribute = nullptr;
      // Attributes that cannot be opened for write are skipped without any report.
      if (acad::acdbOpenObject(attribute, attributes->objectId(), acad::AcDb::kForWrite) != acad::eOk) continue;
      // At most 32 characters of the tag are compared. Every matching attribute is changed, not
      // just the first. The result is still 0 when no tag matches.
      if (std::strncmp(WideToAnsi(attribute->tag()).c_str(), tag, 32) == 0 &&
          attribute->setTextString(wideText.c_str()) == acad::eOk)
        attribute->recordGraphicsModified(true);
      // Closed whether or not the attribute matched or its text was set.
      attribute->close();
    }
    return 0;
  } catch (...) {
    support::PrintCaughtException("Failed to update attribute.", __FILE__, __LINE__, "VXUtils::UpdateAttribute");
    return -1;
  }
}

void MoveEntity(const acad::AcDbObjectId& id, const acad::AcGeVector3d& offset) {
  acad::AcDbEntity* entity = nullptr;
  if (acad::acdbOpenObject(entity, id, acad::AcDb::kForWrite) != acad::eOk)
    throw std::runtime_error("failed to move entity because entity could not be opened for write");
  // A pure translation: an offset of (10,0,0) moves the entity 10 units along x and leaves its
  // rotation and scale alone.
  entity->transformBy(acad::AcGeMatrix3d::translation(offset));
  entity->close();
}

}  // namespace VXUtils

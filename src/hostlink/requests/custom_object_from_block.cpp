// A custom part made from a block reference of the drawing: it takes the reference's layer, place and
// orientation, and the block itself as its geometry.
#include <cmath>
#include <string>
#include <vector>

#include "platform/acad/database.h"
#include "platform/acad/host.h"
#include "platform/win/codepage.h"
#include "support/caught_exception.h"
#include "hostlink/requests/part_request_frame.h"
#include "hostlink/vx_com_utils.h"

namespace {

const char* const kFromBlockFailed = "Can't create custom object from a block";
const char* const kNoWorkingDatabase = "Can't get working database.";
const char* const kNoReferenceId = "Can't get block reference object id.";
const char* const kCantOpenReference = "Can't open block reference object for reading.";
const char* const kNotBlockReference = "Can't cast to block reference";
const char* const kCantOpenBlock = "Can't open block table for reading";
const char* const kNotBlockRecord = "Can't cast to block table record";
const char* const kNoBlockName = "Can't get block name";
const char* const kCustomTypeDefine = "EWAPART_CUSTOM";

// Layer names travel as ANSI texts of at most 127 characters.
const int kLayerNameBytes = 128;

// The ANSI form of a wide text; "" when it does not convert.
std::string ToAnsi(const wchar_t* text) {
  const int bytes = win::WideCharToMultiByte(win::CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::vector<char> buffer(bytes);
  win::WideCharToMultiByte(win::CP_ACP, 0, text, -1, buffer.data(), bytes, nullptr, nullptr);
  return std::string(buffer.data());
}

// Closes what it holds when the operation ends, however it ends.
class OpenedObject {
 public:
  OpenedObject() = default;
  ~OpenedObject() {
    if (object != nullptr) object->close();
  }
  OpenedObject(const OpenedObject&) = delete;
  OpenedObject& operator=(const OpenedObject&) = delete;
  acad::AcDbObject* object = nullptr;
};

}  // namespace

std::string VXComUtils::CreateCustomObject(int systemId, const char* customPartType, const char* productCode,
                                           const char* blockReferenceHandle, bool erase) {
  const std::string handle = blockReferenceHandle ? blockReferenceHandle : "";
  std::string newPartId;
  try {
    RequireCustomPartHost(*this);
    {
      // A reference that already is a custom part needs nothing more; a failing look is just "no".
      VXComLogGuard quiet(this, false, false, false);
      try {
        if (IsPartTypeDefine(handle, kCustomTypeDefine)) return handle;
      } catch (...) {
      }
    }

    acad::AcDbHostApplicationServices* host = acad::acdbHostApplicationServices();
    acad::AcDbDatabase* database = host ? host->workingDatabase() : nullptr;
    if (database == nullptr) throw kNoWorkingDatabase;
    acad::AcDbObjectId referenceId;
    if (database->getObjectId(referenceId, false, acad::AcDbHandle(handle.c_str())) != acad::eOk)
      throw kNoReferenceId;
    OpenedObject opened;
    if (acad::acdbOpenObject(opened.object, referenceId, erase ? acad::AcDb::kForWrite : acad::AcDb::kForRead) !=
        acad::eOk)
      throw kCantOpenReference;
    auto* reference = dynamic_cast<acad::AcDbBlockReference*>(opened.object);
    if (reference == nullptr) throw kNotBlockReference;

    const std::string layer = ToAnsi(reference->layer()).substr(0, kLayerNameBytes - 1);
    const double rotation = reference->rotation();
    const acad::AcGeVector3d direction(std::cos(rotation), std::sin(rotation), 0.0);
    // A part the host did not make (whatever it answered) gets no geometry, and the reference stays.
    if (!CreateCustomPart(systemId, reference->position(), direction, reference->normal(), customPartType,
                          productCode, layer.c_str(), newPartId) ||
        !IsValidPartId(newPartId)) {
      return newPartId;
    }

    std::string blockName;
    {
      OpenedObject block;
      if (acad::acdbOpenObject(block.object, reference->blockTableRecord(), acad::AcDb::kForRead) != acad::eOk)
        throw kCantOpenBlock;
      auto* record = dynamic_cast<acad::AcDbBlockTableRecord*>(block.object);
      if (record == nullptr) throw kNotBlockRecord;
      const wchar_t* name = nullptr;
      if (record->getName(name) != acad::eOk || name == nullptr) throw kNoBlockName;
      blockName = ToAnsi(name);
    }
    // The reference goes only once its block stands in the model as the part's geometry.
    if (SetGeometryForCustomObject(newPartId, blockName.c_str()) == 0 && erase) reference->erase();
  } catch (...) {
    support::PrintCaughtException(kFromBlockFailed, __FILE__, __LINE__, "VXComUtils::CreateCustomObject");
  }
  return newPartId;
}

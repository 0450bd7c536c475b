// Custom parts: created as a shell, then given line types and a geometry source (binary model data, a model
// file or an AutoCAD block).
#include <climits>

#include "hostlink/requests/part_request_documents.h"
#include "hostlink/requests/part_request_frame.h"
#include "hostlink/part_request_types.h"
#include "support/caught_exception.h"
#include "hostlink/vx_com_utils.h"

namespace {

// Failure messages handed to PrintCaughtException. The four SetGeometryForCustomObject overloads
// each report their own message but share kSetGeometryFunction as the function name.
const char* const kGmModelGeometryFailed = "Can't set gm_model geometry for custom object";
const char* const kModelFileGeometryFailed = "Can't set qmodel file geometry for custom object";
const char* const kModelDataGeometryFailed = "Can't set gm_model data for custom object";
const char* const kBlockGeometryFailed = "Can't set block geometry for custom object";
const char* const kLinetypesFailed = "Can't set line type definitions to part";
const char* const kCustomObjectFailed = "Can't create custom object";
const char* const kSetGeometryFunction = "VXComUtils::SetGeometryForCustomObject";

// Attribute paths inside the part's first geometry source. The binary overloads write a variable
// number to a binvar path. The model file overload writes Filename and optionally Params. The
// block overload writes Block/Name.
const char* const kGmModelBinvarPath = "/Part/Geometry/Source[0]/gm_model/binvar";
const char* const kModelFileNamePath = "/Part/Geometry/Source[0]/QModel/Filename";
const char* const kModelParamsPath = "/Part/Geometry/Source[0]/QModel/Params";
const char* const kModelBinvarPath = "/Part/Geometry/Source[0]/QModel/binvar";
const char* const kBlockNamePath = "/Part/Geometry/Source[0]/Block/Name";
// Receives the whole text built by LinetypeDefinitionText in a single write.
const char* const kLinetypedefPath = "/Part/Geometry/Linetypedef[0]";

// Geometry data always travels in binary variable 1.
const int kGeometryVariable = 1;

// Uploads the bytes, names the variable at `path`, and frees the variable again, also when naming it failed.
void SetBinaryGeometry(VXComUtils& link, const std::string& partId, const void* data, int length,
                       const char* path) {
  // The bytes are uploaded before the attribute is set, so the attribute can refer to variable 1
  // by number. A nonzero result throws at once, before any attribute is written.
  RaiseOnFailure(link.BinVariableSetData(kGeometryVariable, data, length));
  try {
    // The value stored at `path` is the variable number kGeometryVariable, not the data itself.
    link.SetPartAtt<int>(partId, path, kGeometryVariable, true);
  } catch (...) {
    // The result of freeing is ignored here, so the exception that is rethrown is the one from
    // setting the attribute.
    link.FreeBinVariable(kGeometryVariable);
    throw;
  }
  // On the success path, a nonzero result from freeing also throws, so the caller reports the
  // whole step as failed.
  RaiseOnFailure(link.FreeBinVariable(kGeometryVariable));
}

// A null or empty `params` leaves the Params attribute unwritten rather than clearing it.
void SetModelParams(VXComUtils& link, const std::string& partId, const char* params) {
  if (params != nullptr && *params != '\0') link.SetPartAtt<std::string>(partId, kModelParamsPath, params, true);
}

}  // namespace

// A null model or null record pointer returns -1 before the host is contacted. Every exception
// raised inside the try, including the text thrown by the version check, becomes -1 after being
// printed.
int VXComUtils::SetGeometryForCustomObject(const std::string& partId, const GmModel* model) {
  if (model == nullptr || model->records == nullptr) return -1;
  try {
    RequireCustomPartHost(*this);
    // The product is formed in long long, so a large count cannot wrap before it is compared with
    // INT_MAX.
    const long long bytes = static_cast<long long>(GmModel::kGmModelRecordSize) * model->count;
    // A count too large for one upload is refused like an empty one.
    SetBinaryGeometry(*this, partId, model->records, bytes > INT_MAX ? 0 : static_cast<int>(bytes),
                      kGmModelBinvarPath);
  } catch (...) {
    support::PrintCaughtException(kGmModelGeometryFailed, __FILE__, __LINE__, kSetGeometryFunction);
    return -1;
  }
  return 0;
}

// Filename is written before Params. If writing Params throws, the filename stays set on the part
// and the call still returns -1.
int VXComUtils::SetGeometryForCustomObject(const std::string& partId, const char* modelFile, const char* params) {
  if (modelFile == nullptr) return -1;
  try {
    RequireCustomPartHost(*this);
    SetPartAtt<std::string>(partId, kModelFileNamePath, modelFile, true);
    SetModelParams(*this, partId, params);
  } catch (...) {
    support::PrintCaughtException(kModelFileGeometryFailed, __FILE__, __LINE__, kSetGeometryFunction);
    return -1;
  }
  return 0;
}

int VXComUtils::SetGeometryForCustomObject(const std::string& partId, const void* modelData, int length,
                                           const char* params) {
  // A null pointer or a zero length is refused before the version check and before any upload.
  if (modelData == nullptr || length == 0) return -1;
  try {
    RequireCustomPartHost(*this);
    SetBinaryGeometry(*this, partId, modelData, length, kModelBinvarPath);
    SetModelParams(*this, partId, params);
  } catch (...) {
    support::PrintCaughtException(kModelDataGeometryFailed, __FILE__, __LINE__, kSetGeometryFunction);
    return -1;
  }
  return 0;
}

// Only the block name is sent; no binary variable is used for this source.
int VXComUtils::SetGeometryForCustomObject(const std::string& partId, const char* blockName) {
  if (blockName == nullptr) return -1;
  try {
    RequireCustomPartHost(*this);
    SetPartAtt<std::string>(partId, kBlockNamePath, blockName, true);
  } catch (...) {
    support::PrintCaughtException(kBlockGeometryFailed, __FILE__, __LINE__, kSetGeometryFunction);
    return -1;
  }
  return 0;
}

// Writes all line type definitions for the layer in one attribute. Returns 0 on success and -1
// after printing any exception.
int VXComUtils::SetLinetypesForCustomObject(const std::string& partId, const char* layerName) {
  try {
    RequireCustomPartHost(*this);
    SetPartAtt<std::string>(partId, kLinetypedefPath, LinetypeDefinitionText(layerName), true);
  } catch (...) {
    support::PrintCaughtException(kLinetypesFailed, __FILE__, __LINE__, "VXComUtils::SetLinetypesForCustomObject");
    return -1;
  }
  return 0;
}

// On success newPartId holds the new id. If the version check throws, newPartId stays as the
// caller passed it. If the host call fails, newPartId holds the host's answer text, because
// CreatePartOrRaise copies it before raising.
bool VXComUtils::CreateCustomPart(int systemId, const acad::AcGePoint3d& position,
                                  const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                  const char* customPartType, const char* productCode, const char* layerName,
                                  std::string& newPartId) {
  try {
    RequireCustomPartHost(*this);
    CreatePartOrRaise(server.get(),
                      CustomObjectRequest(systemId, position, direction, normal, customPartType, productCode,
                                          layerName),
                      newPartId);
  } catch (...) {
    support::PrintCaughtException(kCustomObjectFailed, __FILE__, __LINE__, "VXComUtils::CreateCustomObject");
    return false;
  }
  // The line type result is ignored, so true is returned even when setting line types failed.
  SetLinetypesForCustomObject(newPartId, layerName);
  return true;
}

std::string VXComUtils::CreateCustomObject(int systemId, const acad::AcGePoint3d& position,
                                           const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                           const char* customPartType, const char* productCode,
                                           const char* layerName) {
  std::string newPartId;
  // The bool result is dropped. Callers get the id, the host's failure answer, or an empty string,
  // and must check the value themselves.
  CreateCustomPart(systemId, position, direction, normal, customPartType, productCode, layerName, newPartId);
  return newPartId;
}

std::string VXComUtils::CreateCustomObject(int systemId, const acad::AcGePoint3d& position,
                                           const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                           const char* customPartType, const char* productCode,
                                           const char* layerName, const GmModel& model) {
  std::string newPartId;
  // Geometry is set only for a created part whose id IsValidPartId accepts. A geometry failure is
  // printed but does not change the returned id.
  if (CreateCustomPart(systemId, position, direction, normal, customPartType, productCode, layerName, newPartId) &&
      IsValidPartId(newPartId)) {
    SetGeometryForCustomObject(newPartId, &model);
  }
  return newPartId;
}

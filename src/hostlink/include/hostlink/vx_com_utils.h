// VXComUtils: the plug-in's link to the Vexor host for the length of one session. It owns the bound
// server (VexoComSrv) and offers, on top of the server's calls, typed attribute access by path, project
// and product-data operations, and part creation requests. The session class derives from it.
//
// Result codes of every int operation: 0 success; the server's own nonzero result passed through; -1 not
// bound (or failure already reported); -2 the COM call failed; -4, -6, -7, -8 argument and file failures
// of the binary-variable upload.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hostlink/vexo_com_srv.h"

namespace acad {
class AcGePoint3d;
class AcGeVector3d;
class AcGeMatrix3d;
class AcDbObjectId;
}  // namespace acad

namespace xml {
class Element;
}  // namespace xml

// One connection of a connection stub and binary model geometry; defined in part_request_types.h.
struct StubConnection;
struct GmModel;

// Part ids, sorted and unique.
using PartIdSet = std::set<std::string>;

class VXComUtils {
 public:
  VXComUtils();
  virtual ~VXComUtils();
  VXComUtils(const VXComUtils&) = delete;
  VXComUtils& operator=(const VXComUtils&) = delete;

  // ---- Binding and the call log ----

  // Binds the running Vexor server. 0 when bound; -1 otherwise (nothing shown, `server` stays null).
  virtual int Initialize();
  // Releases the server if bound. Always 0.
  virtual int Uninitialize();

  // The server's three log flags; nothing happens while unbound.
  void SetLogFlags(bool record, bool printErrors, bool printAll);
  void GetLogFlags(bool& record, bool& printErrors, bool& printAll);
  // The last call log line, or the server's last error text when no line was ever logged; "" unbound.
  std::string GetLastErrorText();
  // The host's version number; 0 when unbound or unreadable.
  int GetVexorVersion();

  // ---- Attribute access by path ----
  // A read of a nonzero result raises "VXComUtils::GetPartAtt"; a text that does not convert raises
  // "Could not convert \"<text>\" to target type". With throwOnError false these end in the result code
  // (result form) or the fallback value (value form: the returned text, 0, or (0, 0, 0)).

  int GetPartAtt(const std::string& partId, const char* path, int& value, bool throwOnError);
  int GetPartAtt(const std::string& partId, const char* path, std::string& value, bool throwOnError);
  // T = std::string, double, acad::AcGePoint3d, acad::AcGeVector3d.
  template <typename T>
  T GetPartAtt(const std::string& partId, const char* path, bool throwOnError);

  // Every failure gives `defaultValue`; nothing is raised or reported. T = int, std::uint64_t, std::string.
  template <typename T>
  T GetPartAttOrDefault(const std::string& partId, const char* path, const T& defaultValue);
  std::string GetPartAttOrDefault(const std::string& partId, const char* path, const char* defaultValue);

  // Writes the value as text. T = int, std::string. A nonzero result raises "VXComUtils::SetPartAtt".
  template <typename T>
  int SetPartAtt(const std::string& partId, const char* path, const T& value, bool throwOnError);

  // Appends one element per entry of the list at parentPath to `parent`, named after the path's last
  // element, with one XML attribute per name ("/" in a name becomes "_"). 0, or -1 (reported).
  int GetAttributes(const std::string& partId, const std::string& parentPath, const std::vector<std::string>& names,
                    xml::Element* parent);

  // ---- Project and product data ----

  bool CheckVexorProject(int requiredVersion);
  void EnableProjectFileAccessCheck(bool enable);
  int AddDeviceToVexorProject(const char* qpdFilename, const void* data, int dataLength, const char* qpdClass,
                              const char* userCode, const char* productFamilyKey, const char* productKey,
                              const char* extraRequest);
  int BinVariableSetData(int variable, const void* data, int length);
  int BinVariableSetData(int variable, const char* filePath);
  int FreeBinVariable(int variable);
  std::string GetTypeDefineByQPDClassName(const char* qpdClass);
  void GetTwoConnectedParts(const std::string& partId, std::string& first, std::string& second, bool validOnly);
  void GetAllConnectedParts(const std::string& partId, PartIdSet& parts, bool validOnly);
  bool IsPartTypeID(const std::string& partId, int typeId);
  bool IsPartTypeDefine(const std::string& partId, const char* define);
  static bool IsValidPartId(const std::string& partId);
  std::string GetPartIdFromObjectId(const acad::AcDbObjectId& objectId);
  static std::string JoinPartIds(const PartIdSet& parts);
  int EraseParts(const char* partIdList);
  int EraseParts(const PartIdSet& parts);
  int GetPackageList(const std::string& partId, PartIdSet& parts);
  int SetPackageList(const std::string& partId, const PartIdSet& parts);
  std::string GetPackageMainPart(const std::string& partId);
  acad::AcGeMatrix3d GetTransformationMatrix(const acad::AcDbObjectId& objectId);

  // ---- Part creation requests: each returns the new part's id, or "" after a reported failure ----

  std::string CreateManifold(int systemId, int systemTypeId, const acad::AcGePoint3d& position,
                             const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                             const char* shape);
  std::string CreateValve(const char* qpdClass, const char* typeDefine, const char* userCode,
                          const char* productFamilyKey, const char* productKey, const acad::AcGePoint3d& position,
                          const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                          const std::string& connectedPartId);
  std::string CreateRadiator(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                             const char* productKey, int systemId, const acad::AcGePoint3d& position,
                             const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal, int width,
                             int height, double heatingPower, int connectionSize, int inletId, int outletId,
                             bool filled, bool drawValve, const char* valveUserCode,
                             const char* valveProductFamilyKey, const char* valveProductKey);
  std::string CreateAirTerminalDevice(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                                      const char* productKey, const char* typeDefine, int systemId,
                                      const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                      const acad::AcGeVector3d& normal, double airFlow, int grilleAngle,
                                      int collarLength);
  std::string CreateDuctDevice(const char* qpdClass, const char* typeDefine, const char* userCode,
                               const char* productFamilyKey, const char* productKey,
                               const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                               const acad::AcGeVector3d& normal, const std::string& connectedPartId);
  // soundGeneration and soundAttenuation: eight values each, or null.
  std::string CreateConnectionStub(const char* functionName, const std::string& parentPartId, int systemId,
                                   int systemTypeId, const char* customPartType, double airFlow,
                                   double pressureDrop, double curveAirFlow, double curvePressureDrop,
                                   double heatingPower, const double* soundGeneration,
                                   const double* soundAttenuation, const std::vector<StubConnection>& connections);

  // The two connection texts of CreatePipe.
  static void MakePipeEnds(const acad::AcGePoint3d& position1, const acad::AcGePoint3d& position2,
                           std::string& connection1, std::string& connection2);
  static void MakePipeEnds(const std::string& part1, const acad::AcGePoint3d& position2, std::string& connection1,
                           std::string& connection2);
  static void MakePipeEnds(const std::string& part1, const acad::AcGePoint3d& position1,
                           const acad::AcGePoint3d& position2, std::string& connection1, std::string& connection2);
  static void MakePipeEnds(const std::string& part1, const std::string& part2, std::string& connection1,
                           std::string& connection2);
  static void MakePipeEnds(const std::string& part1, const acad::AcGePoint3d& position1, const std::string& part2,
                           const acad::AcGePoint3d& position2, std::string& connection1, std::string& connection2);
  static void MakePipeEnds(const std::string& part1, const std::string& part2, const acad::AcGePoint3d& position2,
                           std::string& connection1, std::string& connection2);
  std::string CreatePipe(const std::string& connection1, const std::string& connection2, int systemId,
                         int systemTypeId, const acad::AcGeVector3d& normal, const char* seriesId, double diameter,
                         double bendCoefficient, bool locked);

  // Geometry sources of a custom part: 0, or -1 after a reported failure.
  int SetGeometryForCustomObject(const std::string& partId, const GmModel* model);
  int SetGeometryForCustomObject(const std::string& partId, const char* modelFile, const char* params);
  int SetGeometryForCustomObject(const std::string& partId, const void* modelData, int length, const char* params);
  int SetGeometryForCustomObject(const std::string& partId, const char* blockName);
  int SetLinetypesForCustomObject(const std::string& partId, const char* layerName);
  std::string CreateCustomObject(int systemId, const acad::AcGePoint3d& position,
                                 const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                 const char* customPartType, const char* productCode, const char* layerName);
  std::string CreateCustomObject(int systemId, const acad::AcGePoint3d& position,
                                 const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                 const char* customPartType, const char* productCode, const char* layerName,
                                 const GmModel& model);
  std::string CreateCustomObject(int systemId, const char* customPartType, const char* productCode,
                                 const char* blockReferenceHandle, bool erase);

 protected:
  // The bound server; null while unbound.
  std::unique_ptr<VexoComSrv> server;

 private:
  // CreateCustomObject's part and line types. False after a reported failure; newPartId is then what the host
  // answered, and nothing more may be done to that part.
  bool CreateCustomPart(int systemId, const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                        const acad::AcGeVector3d& normal, const char* customPartType, const char* productCode,
                        const char* layerName, std::string& newPartId);
};

template <>
std::string VXComUtils::GetPartAtt<std::string>(const std::string& partId, const char* path, bool throwOnError);
template <>
double VXComUtils::GetPartAtt<double>(const std::string& partId, const char* path, bool throwOnError);
template <>
acad::AcGePoint3d VXComUtils::GetPartAtt<acad::AcGePoint3d>(const std::string& partId, const char* path,
                                                             bool throwOnError);
template <>
acad::AcGeVector3d VXComUtils::GetPartAtt<acad::AcGeVector3d>(const std::string& partId, const char* path,
                                                               bool throwOnError);

// Sets the owner's log flags for one scope and puts the previous ones back when the scope is left, also by
// exception. A null owner is ignored.
class VXComLogGuard {
 public:
  VXComLogGuard(VXComUtils* owner, bool record, bool printErrors, bool printAll);
  ~VXComLogGuard();
  VXComLogGuard(const VXComLogGuard&) = delete;
  VXComLogGuard& operator=(const VXComLogGuard&) = delete;

 private:
  bool savedRecord = false;
  bool savedPrintErrors = true;
  bool savedPrintAll = false;
  VXComUtils* owner;
};

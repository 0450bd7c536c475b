// Requests that place products and fittings in the host model: manifolds, valves, radiators, air terminal
// devices, duct devices and connection stubs.
#include "hostlink/requests/part_request_documents.h"
#include "hostlink/requests/part_request_frame.h"
#include "hostlink/part_request_types.h"
#include "support/caught_exception.h"
#include "hostlink/vx_com_utils.h"

namespace {
// Failure messages passed to PrintCaughtException, one for each kind of part.
const char* const kManifoldFailed = "Failed to create manifold.";
const char* const kValveFailed = "Failed to create valve.";
const char* const kRadiatorFailed = "Failed to create radiator.";
const char* const kAirTerminalDeviceFailed = "Failed to create air terminal device.";
const char* const kDuctDeviceFailed = "Failed to create duct device.";
const char* const kConnectionStubFailed = "Failed to create connection stub.";

// Valves and duct devices share one request: a product placed on a part it connects to.
std::string CreateConnectedDevice(VexoComSrv* server, const char* failedText, const char* function,
                                  const char* qpdClass, const char* typeDefine, const char* userCode,
                                  const char* productFamilyKey, const char* productKey,
                                  const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                  const acad::AcGeVector3d& normal, const std::string& connectedPartId) {
  std::string newPartId;
  try {
    CreatePartOrRaise(server,
                      ConnectedDeviceRequest(qpdClass, typeDefine, userCode, productFamilyKey, productKey, position,
                                             direction, normal, connectedPartId.c_str()),
                      newPartId);
  } catch (...) {
    // The exception is swallowed, so callers can tell success only from the returned string.
    support::PrintCaughtException(failedText, __FILE__, __LINE__, function);
  }
  return newPartId;
}
}  // namespace

// Unlike custom parts, no host version check is made before sending. The return value follows the
// same rule as CreateConnectedDevice.
std::string VXComUtils::CreateManifold(int systemId, int systemTypeId, const acad::AcGePoint3d& position,
                                       const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                       const char* shape) {
  std::string newPartId;
  try {
    CreatePartOrRaise(server.get(), ManifoldRequest(systemId, systemTypeId, position, direction, normal, shape),
                      newPartId);
  } catch (...) {
    support::PrintCaughtException(kManifoldFailed, __FILE__, __LINE__, "VXComUtils::CreateManifold");
  }
  return newPartId;
}

// Differs from CreateDuctDevice only in the failure message and the function name passed on.
std::string VXComUtils::CreateValve(const char* qpdClass, const char* typeDefine, const char* userCode,
                                    const char* productFamilyKey, const char* productKey,
                                    const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                    const acad::AcGeVector3d& normal, const std::string& connectedPartId) {
  return CreateConnectedDevice(server.get(), kValveFailed, "VXComUtils::CreateValve", qpdClass, typeDefine,
                               userCode, productFamilyKey, productKey, position, direction, normal, connectedPartId);
}

std::string VXComUtils::CreateDuctDevice(const char* qpdClass, const char* typeDefine, const char* userCode,
                                         const char* productFamilyKey, const char* productKey,
                                         const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                         const acad::AcGeVector3d& normal, const std::string& connectedPartId) {
  return CreateConnectedDevice(server.get(), kDuctDeviceFailed, "VXComUtils::CreateDuctDevice", qpdClass,
                               typeDefine, userCode, productFamilyKey, productKey, position, direction, normal,
                               connectedPartId);
}

// Heating power is clamped and the valve block is made optional inside RadiatorRequest. Here the
// request is only sent and a failure printed. The returned string is the id or the host's failure
// answer.
std::string VXComUtils::CreateRadiator(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                                       const char* productKey, int systemId, const acad::AcGePoint3d& position,
                                       const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                       int width, int height, double heatingPower, int connectionSize, int inletId,
                                       int outletId, bool filled, bool drawValve, const char* valveUserCode,
                                       const char* valveProductFamilyKey, const char* valveProductKey) {
  std::string newPartId;
  try {
    CreatePartOrRaise(server.get(),
                      RadiatorRequest(qpdClass, userCode, productFamilyKey, productKey, systemId, position, direction,
                                      normal, width, height, heatingPower, connectionSize, inletId, outletId, filled,
                                      drawValve, valveUserCode, valveProductFamilyKey, valveProductKey),
                      newPartId);
  } catch (...) {
    support::PrintCaughtException(kRadiatorFailed, __FILE__, __LINE__, "VXComUtils::CreateRadiator");
  }
  return newPartId;
}

// Grille angle and collar length are sent only when positive. Failures are printed and leave
// newPartId as the host's answer, or empty if building the request threw.
std::string VXComUtils::CreateAirTerminalDevice(const char* qpdClass, const char* userCode,
                                                const char* productFamilyKey, const char* productKey,
                                                const char* typeDefine, int systemId,
                                                const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                                const acad::AcGeVector3d& normal, double airFlow, int grilleAngle,
                                                int collarLength) {
  std::string newPartId;
  try {
    CreatePartOrRaise(server.get(),
                      AirTerminalDeviceRequest(qpdClass, userCode, productFamilyKey, productKey, typeDefine, systemId,
                                               position, direction, normal, airFlow, grilleAngle, collarLength),
                      newPartId);
  } catch (...) {
    support::PrintCaughtException(kAirTerminalDeviceFailed, __FILE__, __LINE__, "VXComUtils::CreateAirTerminalDevice");
  }
  return newPartId;
}

// Goes through the host's createConnectionStub call instead of createPart. It returns the host's
// answer text, both on success and after a failure. The parent id is passed into the request as a
// C string.
std::string VXComUtils::CreateConnectionStub(const char* functionName, const std::string& parentPartId,
                                             int systemId, int systemTypeId, const char* customPartType,
                                             double airFlow, double pressureDrop, double curveAirFlow,
                                             double curvePressureDrop, double heatingPower,
                                             const double* soundGeneration, const double* soundAttenuation,
                                             const std::vector<StubConnection>& connections) {
  std::string answer;
  try {
    CreateConnectionStubOrRaise(
        server.get(),
        ConnectionStubRequest(functionName, parentPartId.c_str(), systemId, systemTypeId, customPartType, airFlow,
                              pressureDrop, curveAirFlow, curvePressureDrop, heatingPower, soundGeneration,
                              soundAttenuation, connections),
        answer);
  } catch (...) {
    // The failure is printed and swallowed; callers must interpret the returned answer.
    support::PrintCaughtException(kConnectionStubFailed, __FILE__, __LINE__, "VXComUtils::CreateConnectionStub");
  }
  return answer;
}

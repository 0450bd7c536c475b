// The request documents that ask the host to create parts, as pure functions of their inputs.
//
// Each function returns one document without line breaks. Caller texts are escaped; numbers use "%f"
// (six decimals) or "%d". The VXComUtils operations send these and handle the answers.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/geometry.h"
#include "hostlink/part_request_types.h"

std::string ManifoldRequest(int systemId, int systemTypeId, const acad::AcGePoint3d& position,
                            const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                            const char* shape);

// Valves and duct devices share one document: a product placed at a point and connected to a part.
std::string ConnectedDeviceRequest(const char* qpdClass, const char* typeDefine, const char* userCode,
                                   const char* productFamilyKey, const char* productKey,
                                   const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                   const acad::AcGeVector3d& normal, const char* connectedPartId);

std::string RadiatorRequest(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                            const char* productKey, int systemId, const acad::AcGePoint3d& position,
                            const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal, int width,
                            int height, double heatingPower, int connectionSize, int inletId, int outletId,
                            bool filled, bool drawValve, const char* valveUserCode,
                            const char* valveProductFamilyKey, const char* valveProductKey);

std::string AirTerminalDeviceRequest(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                                     const char* productKey, const char* typeDefine, int systemId,
                                     const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                     const acad::AcGeVector3d& normal, double airFlow, int grilleAngle,
                                     int collarLength);

// soundGeneration and soundAttenuation point to eight values each, or are null.
std::string ConnectionStubRequest(const char* functionName, const char* parentPartId, int systemId,
                                  int systemTypeId, const char* customPartType, double airFlow,
                                  double pressureDrop, double curveAirFlow, double curvePressureDrop,
                                  double heatingPower, const double* soundGeneration,
                                  const double* soundAttenuation, const std::vector<StubConnection>& connections);

// One end of a pipe: the part it connects to, its position, or both (in that order). A null part id or
// position leaves that element out.
std::string PipeEndText(const char* connectedPartId, const acad::AcGePoint3d* position);

// connection1 and connection2 are pipe end texts (markup, inserted as they stand).
std::string PipeRequest(const char* connection1, const char* connection2, int systemId, int systemTypeId,
                        const acad::AcGeVector3d& normal, const char* seriesId, double diameter,
                        double bendCoefficient, bool locked, int hostVersion);

std::string LinetypeDefinitionText(const char* layerName);

std::string CustomObjectRequest(int systemId, const acad::AcGePoint3d& position,
                                const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                const char* customPartType, const char* productCode, const char* layerName);

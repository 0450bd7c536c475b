/*
 * Wraps the host's system-variable, coordinate-transform and release queries behind narrow-text,
 * boolean-result functions. Variable names arrive in the ANSI code page and are widened before
 * each host call. Any host status other than RTNORM, or a value of the wrong type, yields false
 * together with a neutral default.
 */
#include "drawing/host_variables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "drawing/text_conversions.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/host.h"
#include "platform/acad/sysvar.h"
#include "support/diagnostics.h"

namespace VXUtils {

using acad::AcGeMatrix3d;
using acad::AcGePoint3d;
using acad::AcGeVector3d;
using acad::resbuf;

bool GetSysVarShort(const char* name, short& value) {
  value = 0;
  resbuf result{};
  if (name == nullptr || acad::acedGetVar(AnsiToWide(name).c_str(), &result) != acad::RTNORM) return false;
  // A variable of a different type is rejected, not converted.
  if (result.restype != acad::RTSHORT) return false;
  value = result.resval.rint;
  return true;
}

bool SetSysVarInt(const char* name, int value) {
  if (name == nullptr) return false;
  resbuf setting{};
  setting.restype = acad::RTSHORT;
  // The value is narrowed to short, so anything outside -32768..32767 wraps.
  setting.resval.rint = static_cast<short>(value);
  return acad::acedSetVar(AnsiToWide(name).c_str(), &setting) == acad::RTNORM;
}

bool GetSysVarString(const char* name, acad::ACHAR*& value) {
  value = nullptr;
  resbuf result{};
  if (name == nullptr || acad::acedGetVar(AnsiToWide(name).c_str(), &result) != acad::RTNORM) return false;
  if (result.restype != acad::RTSTR) return false;
  // The host's string is passed to the caller as it is, and the caller then owns and frees it.
  value = result.resval.rstring;
  return value != nullptr;
}

bool CmdEchoOff() { return SetSysVarInt("CMDECHO", 0); }
bool CmdEchoOn() { return SetSysVarInt("CMDECHO", 1); }

bool IsTileMode() {
  acad::AcDbDatabase* database = acad::acdbHostApplicationServices()->workingDatabase();
  return database != nullptr && database->tilemode();
}

int GetCurrentViewport() {
  short viewport = 0;
  // A failed read and a real viewport number 0 both give 0.
  return GetSysVarShort("CVPORT", viewport) ? viewport : 0;
}

AcGeVector3d GetUcsXDir() {
  acad::AcDbDatabase* database = acad::acdbHostApplicationServices()->workingDatabase();
  // With no working database, the world x axis stands in.
  return database != nullptr ? database->ucsxdir() : AcGeVector3d::kXAxis;
}

namespace {

// Reads a point variable; a value of another type prints its message and is used all the same.
bool ReadPointVariable(const wchar_t* name, const char* notAPoint, AcGeVector3d& value) {
  resbuf result{};
  if (acad::acedGetVar(name, &result) != acad::RTNORM) return false;
  if (result.restype != acad::RT3DPOINT) support::PrintToCommandLine("%s", notAPoint);
  value = AcGeVector3d(result.resval.rpoint[0], result.resval.rpoint[1], result.resval.rpoint[2]);
  return true;
}

// The displacement argument is passed straight to acedTrans: 0 transforms a point, so the UCS
// origin shift applies, and 1 transforms a direction, so only the rotation applies.
bool Trans(const double in[3], short from, short to, int displacement, double out[3]) {
  resbuf fromSystem{}, toSystem{};
  fromSystem.restype = toSystem.restype = acad::RTSHORT;
  fromSystem.resval.rint = from;
  toSystem.resval.rint = to;
  return acad::acedTrans(in, &fromSystem, &toSystem, displacement, out) == acad::RTNORM;
}

// The resbuf codes acedTrans uses for the world and the current UCS.
constexpr short kWorld = 0;
constexpr short kUcs = 1;

}  // namespace

bool GetUcsMatrix(AcGeMatrix3d& matrix) {
  // Identity is set first, so an early return leaves the matrix as identity.
  matrix.setToIdentity();
  AcGeVector3d origin, xAxis, yAxis;
  if (!ReadPointVariable(L"UCSORG", "UCSORG not a point.\n", origin)) return false;
  if (!ReadPointVariable(L"UCSXDIR", "UCSXDIR not a point.\n", xAxis)) return false;
  if (!ReadPointVariable(L"UCSYDIR", "UCSYDIR not a point.\n", yAxis)) return false;
  // The z axis is derived as x cross y rather than read, and the origin vector becomes a point by
  // adding it to the world origin.
  matrix.setCoordSystem(AcGePoint3d::kOrigin + origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
  return true;
}

bool WcsToUcsPoint(const AcGePoint3d& in, AcGePoint3d& out) {
  const double point[3] = {in.x, in.y, in.z};
  double result[3];
  if (!Trans(point, kWorld, kUcs, 0, result)) return false;
  out = AcGePoint3d(result[0], result[1], result[2]);
  return true;
}

bool UcsToWcsPoint(const AcGePoint3d& in, AcGePoint3d& out) {
  const double point[3] = {in.x, in.y, in.z};
  double result[3];
  if (!Trans(point, kUcs, kWorld, 0, result)) return false;
  out = AcGePoint3d(result[0], result[1], result[2]);
  return true;
}

bool WcsToUcsVector(const AcGeVector3d& in, AcGeVector3d& out) {
  const double vector[3] = {in.x, in.y, in.z};
  double result[3];
  if (!Trans(vector, kWorld, kUcs, 1, result)) return false;
  out = AcGeVector3d(result[0], result[1], result[2]);
  return true;
}

bool UcsToWcsVector(const AcGeVector3d& in, AcGeVector3d& out) {
  const double vector[3] = {in.x, in.y, in.z};
  double result[3];
  if (!Trans(vector, kUcs, kWorld, 1, result)) return false;
  out = AcGeVector3d(result[0], result[1], result[2]);
  return true;
}

bool IsHostReleaseInList(const char (*list)[20], int count) {
  if (list == nullptr) return false;
  const acad::AcDbHostApplicationServices* services = acad::acdbHostApplicationServices();
  char release[32];
  // For example, major 23 and minor 1 give "23.1". Each list entry is compared over at most its 20
  // bytes.
  std::snprintf(release, sizeof release, "%d.%d", services->releaseMajorVersion(), services->releaseMinorVersion());
  for (int i = 0; i < count; ++i)
    if (std::strncmp(release, list[i], 20) == 0) return true;
  return false;
}

}  // namespace VXUtils

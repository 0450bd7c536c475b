// System variables, coordinate systems and the host's release, through the CAD host.
#pragma once

#include "platform/acad/geometry.h"
#include "platform/acad/types.h"

namespace VXUtils {

// A 16-bit variable: true and its value, else false and 0.
bool GetSysVarShort(const char* name, short& value);
// Sets a variable as a 16-bit value; true when the host took it.
bool SetSysVarInt(const char* name, int value);
// A text variable: true and a new text (free it with acad::acad_free), else false and null.
bool GetSysVarString(const char* name, acad::ACHAR*& value);
bool CmdEchoOff();
bool CmdEchoOn();

// TILEMODE of the working database (false without one).
bool IsTileMode();
// CVPORT, or 0 when it cannot be read.
int GetCurrentViewport();
// The working database's UCS x direction ((1, 0, 0) without a drawing).
acad::AcGeVector3d GetUcsXDir();

// The current UCS as a matrix (UCS to world); identity and false when a variable cannot be read.
bool GetUcsMatrix(acad::AcGeMatrix3d& matrix);
// Between the world and the current UCS, as points or as displacements. True when the host converted.
bool WcsToUcsPoint(const acad::AcGePoint3d& in, acad::AcGePoint3d& out);
bool UcsToWcsPoint(const acad::AcGePoint3d& in, acad::AcGePoint3d& out);
bool WcsToUcsVector(const acad::AcGeVector3d& in, acad::AcGeVector3d& out);
bool UcsToWcsVector(const acad::AcGeVector3d& in, acad::AcGeVector3d& out);

// Whether the host's release ("major.minor", e.g. "23.0") is one of the first `count` entries of `list`.
bool IsHostReleaseInList(const char (*list)[20], int count);

}  // namespace VXUtils

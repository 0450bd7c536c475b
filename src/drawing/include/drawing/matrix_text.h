// Matrices as text and as angles.
#pragma once

#include <string>

#include "platform/acad/geometry.h"

namespace VXUtils {

// Identity, then up to 16 entries row by row from the blank-separated numbers of `text` (null: identity).
acad::AcGeMatrix3d MatrixFromText(const char* text);

// The 16 entries row by row, each with 16 decimals, separated by single blanks.
std::string MatrixToText(const acad::AcGeMatrix3d& matrix);

// How `target` lies in the system of `base`: `offset` is the move between their origins expressed in base's
// axes; rx, ry, rz (radians) are the rotations about x, y and z that turn base's axes into target's.
void MatrixToAngles(const acad::AcGeMatrix3d& base, const acad::AcGeMatrix3d& target, acad::AcGeVector3d& offset,
                    double& rx, double& ry, double& rz);

}  // namespace VXUtils

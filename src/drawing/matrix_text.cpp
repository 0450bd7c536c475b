#include "drawing/matrix_text.h"

#include <cmath>

#include "drawing/number_text.h"

namespace VXUtils {

using acad::AcGeMatrix3d;
using acad::AcGeVector3d;

AcGeMatrix3d MatrixFromText(const char* text) {
  AcGeMatrix3d matrix;
  double values[16];
  const int count = ParseDoubles(text, values, 16);
  for (int i = 0; i < count; ++i) matrix.entry[i / 4][i % 4] = values[i];
  return matrix;
}

std::string MatrixToText(const AcGeMatrix3d& matrix) {
  double values[16];
  for (int i = 0; i < 16; ++i) values[i] = matrix.entry[i / 4][i % 4];
  return FormatDoubles(values, 16, 16);
}

void MatrixToAngles(const AcGeMatrix3d& base, const AcGeMatrix3d& target, AcGeVector3d& offset, double& rx,
                    double& ry, double& rz) {
  const AcGeMatrix3d inverseBase = base.inverse();
  offset = target.translation() - base.translation();
  offset.transformBy(inverseBase);

  const AcGeMatrix3d q = inverseBase * target;
  const double sy = -q(2, 0);
  // Clamped: rounding can push |q[2][0]| a hair above 1 at a right angle, and the root would be NaN.
  const double cy = std::sqrt(std::fmax(0.0, 1.0 - q(2, 0) * q(2, 0)));
  // Single-precision epsilon: below it the y rotation is a right angle and x and z turn about the same axis.
  if (std::fabs(cy) > 1.1920928955078125e-7) {
    rx = std::atan2(q(2, 1) / cy, q(2, 2) / cy);
    rz = std::atan2(q(1, 0) / cy, q(0, 0) / cy);
  } else {
    rx = std::atan2(-q(1, 2), q(1, 1));
    rz = 0.0;
  }
  ry = std::atan2(sy, cy);
}

}  // namespace VXUtils

/*
 * Tests how 4x4 matrices are turned into text and back, how a target matrix is split into an
 * offset and three rotation angles relative to a base matrix, and matrix inversion. MatrixToText
 * writes the sixteen entries in row order with sixteen decimals, separated by blanks.
 * MatrixFromText reads them back in the same order and keeps identity entries wherever the text
 * runs short. RotationZ builds the frames that the angle tests compare.
 */
#include "drawing/matrix_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/number_text.h"

namespace {

using acad::AcGeMatrix3d;
using acad::AcGePoint3d;
using acad::AcGeVector3d;

// Builds a rotation by radians about world z, then a move by move. At 90 degrees the x axis lands
// on world y and the y axis on world -x.
AcGeMatrix3d RotationZ(double radians, const AcGeVector3d& move) {
  AcGeMatrix3d m;
  m.setCoordSystem(AcGePoint3d(move.x, move.y, move.z), AcGeVector3d(std::cos(radians), std::sin(radians), 0),
                   AcGeVector3d(-std::sin(radians), std::cos(radians), 0), AcGeVector3d::kZAxis);
  return m;
}

TEST(MatrixTextTest, RoundTripsAllSixteenEntries) {
  AcGeMatrix3d m;
  // Fills the entries row by row with -0.7, -0.6, … 0.8, so the first two entries in the text are
  // entry[0][0] and entry[0][1].
  for (int i = 0; i < 16; ++i) m.entry[i / 4][i % 4] = i * 0.1 - 0.7;
  const std::string text = VXUtils::MatrixToText(m);
  // Each entry takes 19 characters plus a blank, so 40 characters cover exactly the first two
  // entries.
  EXPECT_EQ(text.substr(0, 40), "-0.7000000000000000 -0.6000000000000000 ");
  // The tolerance can be 1e-15 because sixteen decimals keep almost the full double precision.
  EXPECT_TRUE(VXUtils::MatrixFromText(text.c_str()).isEqualTo(m, 1e-15));
}

TEST(MatrixTextTest, ShortOrMissingTextKeepsIdentityForTheRest) {
  // Only two numbers are given, so only (0,0) and (0,1) change and the diagonal stays 1.
  const AcGeMatrix3d m = VXUtils::MatrixFromText("2 3");
  EXPECT_EQ(m(0, 0), 2.0);
  EXPECT_EQ(m(0, 1), 3.0);
  EXPECT_EQ(m(1, 1), 1.0);
  EXPECT_EQ(m(3, 3), 1.0);
  EXPECT_EQ(VXUtils::MatrixFromText(nullptr), AcGeMatrix3d::kIdentity);
}

TEST(MatrixToAnglesTest, RotationAndOffsetInTheBaseSystem) {
  // Base turned 90 degrees about z at (10, 0, 0); target turned 120 degrees at (10, 5, 0).
  const AcGeMatrix3d base = RotationZ(VXUtils::DegToRad(90), AcGeVector3d(10, 0, 0));
  const AcGeMatrix3d target = RotationZ(VXUtils::DegToRad(120), AcGeVector3d(10, 5, 0));
  AcGeVector3d offset;
  // The 9s show that MatrixToAngles overwrites every output.
  double rx = 9, ry = 9, rz = 9;
  // Worked case: the world offset between the origins is (0, 5, 0), and the base x axis points
  // along world +y, so it reads (5, 0, 0). The turn is 120 - 90 = 30 degrees about z.
  VXUtils::MatrixToAngles(base, target, offset, rx, ry, rz);
  // World +y is base +x.
  EXPECT_TRUE(offset.isEqualTo(AcGeVector3d(5, 0, 0), 1e-12)) << offset.x << " " << offset.y << " " << offset.z;
  EXPECT_NEAR(rx, 0.0, 1e-12);
  EXPECT_NEAR(ry, 0.0, 1e-12);
  EXPECT_NEAR(VXUtils::RadToDeg(rz), 30.0, 1e-9);
}

TEST(MatrixToAnglesTest, RightAngleAboutYTakesTheDegenerateBranch) {
  // Rotation of +90 degrees about y: x axis -> -z, z axis -> +x; q[2][0] is -1, so cy is 0.
  AcGeMatrix3d target;
  // Arguments are origin, x axis, y axis, z axis: a +90 degree turn about y.
  target.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d(0, 0, -1), AcGeVector3d::kYAxis, AcGeVector3d(1, 0, 0));
  AcGeVector3d offset;
  double rx = 9, ry = 9, rz = 9;
  VXUtils::MatrixToAngles(AcGeMatrix3d::kIdentity, target, offset, rx, ry, rz);
  EXPECT_NEAR(VXUtils::RadToDeg(ry), 90.0, 1e-9);
  EXPECT_NEAR(rx, 0.0, 1e-12);
  // In this branch rz is set to exactly zero rather than computed, hence EXPECT_EQ.
  EXPECT_EQ(rz, 0.0);
  EXPECT_FALSE(std::isnan(ry));
}

TEST(GeometryTest, InverseUndoesATransform) {
  AcGeMatrix3d m = RotationZ(0.3, AcGeVector3d(1, 2, 3));
  m.entry[0][2] = 0.5;  // a shear, so the inverse is not just a transpose
  EXPECT_TRUE((m * m.inverse()).isEqualTo(AcGeMatrix3d::kIdentity, 1e-12));
  AcGePoint3d p(4, 5, 6);
  // transformBy returns the point itself, so the two transforms chain; applying m and then its
  // inverse must give back the start point.
  p.transformBy(m).transformBy(m.inverse());
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(4, 5, 6), 1e-12));
}

}  // namespace

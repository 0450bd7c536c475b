// The host's geometry value types: points, vectors and 4x4 transformation matrices in world space.
//
// Plain values with no host state, so they work in any process, with or without a drawing. A matrix acts on
// column vectors: a point p becomes M·(p, 1), a vector v becomes M·(v, 0) (translation ignored). Entries are
// addressed [row][column]; the translation is the last column.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>

namespace acad {

// Plain value types for 3D points, vectors and 4x4 homogeneous matrices, with arithmetic and
// transforms but no shared state. A point and a vector differ only in how transformBy treats the
// matrix: a point adds the last column, a vector ignores it. Matrices combine by ordinary
// row-by-column products, so in A*B applied to a point, B acts first. One private Gauss-Jordan
// routine does all inversion, and isSingular, inverse and invert all call it. This declaration
// lets the vector and point declare transformBy ahead of the matrix; those bodies come after it,
// at the end.
class AcGeMatrix3d;

class AcGeVector3d {
 public:
  double x = 0.0, y = 0.0, z = 0.0;

  AcGeVector3d() = default;
  AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  static const AcGeVector3d kXAxis;
  static const AcGeVector3d kYAxis;
  static const AcGeVector3d kZAxis;

  // Every index other than 0 and 1 returns z, so out-of-range indices read as index 2.
  double operator[](std::size_t i) const { return i == 0 ? x : (i == 1 ? y : z); }
  AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-() const { return {-x, -y, -z}; }
  AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  bool operator==(const AcGeVector3d& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const AcGeVector3d& v) const { return !(*this == v); }

  double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  AcGeVector3d crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  double length() const { return std::sqrt(dotProduct(*this)); }
  // Tests the Euclidean length of the difference, not each component: (6e-11, 8e-11, 0) is equal
  // to the origin, since its length is exactly 1e-10.
  bool isEqualTo(const AcGeVector3d& v, double tolerance = 1e-10) const { return (*this - v).length() <= tolerance; }
  // Applies the matrix without its translation.
  AcGeVector3d& transformBy(const AcGeMatrix3d& m);
};

class AcGePoint3d {
 public:
  double x = 0.0, y = 0.0, z = 0.0;

  AcGePoint3d() = default;
  AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  static const AcGePoint3d kOrigin;

  double operator[](std::size_t i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Point minus point gives a vector, while point plus or minus a vector gives a point.
  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  bool operator==(const AcGePoint3d& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const AcGePoint3d& p) const { return !(*this == p); }
  AcGeVector3d asVector() const { return {x, y, z}; }
  bool isEqualTo(const AcGePoint3d& p, double tolerance = 1e-10) const { return (*this - p).length() <= tolerance; }
  AcGePoint3d& transformBy(const AcGeMatrix3d& m);
};

class AcGeMatrix3d {
 public:
  // The constructor always fills this array, so a default-constructed matrix is the identity and
  // never holds garbage.
  double entry[4][4];

  // The identity.
  AcGeMatrix3d() { setToIdentity(); }

  static const AcGeMatrix3d kIdentity;

  double operator()(int row, int column) const { return entry[row][column]; }
  double& operator()(int row, int column) { return entry[row][column]; }

  AcGeMatrix3d& setToIdentity() {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
    return *this;
  }

  // The system whose origin and axes are given in world coordinates: maps (1,0,0) to origin + x, and so on.
  AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                               const AcGeVector3d& zAxis) {
    setToIdentity();
    // Only rows 0 to 2 are written, so row 3 stays (0,0,0,1) from setToIdentity. Each axis becomes
    // a column: with origin (5,0,0) and xAxis (0,1,0), the point (1,0,0) maps to (5,1,0).
    for (int r = 0; r < 3; ++r) {
      entry[r][0] = xAxis[r];
      entry[r][1] = yAxis[r];
      entry[r][2] = zAxis[r];
      entry[r][3] = origin[r];
    }
    return *this;
  }

  // The static overload builds a pure translation, while the const member overload below reads the
  // last column of any matrix.
  static AcGeMatrix3d translation(const AcGeVector3d& v) {
    AcGeMatrix3d m;
    m.entry[0][3] = v.x;
    m.entry[1][3] = v.y;
    m.entry[2][3] = v.z;
    return m;
  }
  AcGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

  // Computes m(r,c) as the sum over k of this(r,k) times b(k,c).
  AcGeMatrix3d operator*(const AcGeMatrix3d& b) const {
    AcGeMatrix3d m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        double s = 0.0;
        for (int k = 0; k < 4; ++k) s += entry[r][k] * b.entry[k][c];
        m.entry[r][c] = s;
      }
    return m;
  }
  // preMultBy puts left on the left, so its transform applies after the existing one. postMultBy
  // applies right before it.
  AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left) { return *this = left * *this; }
  AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right) { return *this = *this * right; }

  bool isSingular() const {
    // Runs a full inversion and throws the result away.
    AcGeMatrix3d unused;
    return !invertInto(unused);
  }

  // The inverse; a singular matrix is returned unchanged, as the host's own matrix does.
  AcGeMatrix3d inverse() const {
    AcGeMatrix3d m;
    // A singular matrix returns itself, so callers that must tell the cases apart check isSingular
    // first.
    return invertInto(m) ? m : *this;
  }
  AcGeMatrix3d& invert() { return *this = inverse(); }

  bool isEqualTo(const AcGeMatrix3d& b, double tolerance = 1e-10) const {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (std::fabs(entry[r][c] - b.entry[r][c]) > tolerance) return false;
    return true;
  }
  // Exact comparison: a tolerance of 0 needs every entry to match bit for bit, apart from signed
  // zeros.
  bool operator==(const AcGeMatrix3d& b) const { return isEqualTo(b, 0.0); }
  bool operator!=(const AcGeMatrix3d& b) const { return !(*this == b); }

 private:
  // Gauss-Jordan elimination with partial pivoting; false when the matrix is singular.
  bool invertInto(AcGeMatrix3d& out) const {
    double a[4][8];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        a[r][c] = entry[r][c];
        a[r][c + 4] = r == c ? 1.0 : 0.0;
      }
    for (int col = 0; col < 4; ++col) {
      int pivot = col;
      // Picks the row with the largest magnitude in this column as the pivot, which limits
      // roundoff.
      for (int r = col + 1; r < 4; ++r)
        if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
      // Only a pivot below 1e-300 counts as singular, so nearly singular matrices still invert.
      if (std::fabs(a[pivot][col]) < 1e-300) return false;
      if (pivot != col)
        for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
      // The pivot is copied first because dividing row col overwrites a[col][col] partway through
      // the loop.
      const double p = a[col][col];
      for (int c = 0; c < 8; ++c) a[col][c] /= p;
      for (int r = 0; r < 4; ++r) {
        if (r == col || a[r][col] == 0.0) continue;
        const double f = a[r][col];
        for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
      }
    }
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) out.entry[r][c] = a[r][c + 4];
    return true;
  }
};

// Inline variables can sit in the header, so every translation unit that includes it shares one
// definition of each constant.
inline const AcGeVector3d AcGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline const AcGeVector3d AcGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline const AcGeVector3d AcGeVector3d::kZAxis{0.0, 0.0, 1.0};
inline const AcGePoint3d AcGePoint3d::kOrigin{0.0, 0.0, 0.0};
inline const AcGeMatrix3d AcGeMatrix3d::kIdentity{};

inline AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) {
  // Keeps a copy because x is overwritten before y and z are computed from the old x.
  const AcGeVector3d v = *this;
  x = m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z;
  y = m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z;
  z = m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z;
  return *this;
}

inline AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) {
  // Keeps the old coordinates for the same reason, and adds the translation column that vectors
  // leave out.
  const AcGePoint3d p = *this;
  x = m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3];
  y = m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3];
  z = m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3];
  return *this;
}

}  // namespace acad

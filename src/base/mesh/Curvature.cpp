#include <Lumivar/mesh/Curvature.h>

#include <Lumivar/mesh/Matrix.h>

#include <Inventor/SbVec3d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace lmesh {

namespace {

const double kPi = 3.14159265358979323846;

SbVec3d toDouble(const SbVec3f &v)
{
  return SbVec3d(v[0], v[1], v[2]);
}

SbVec3f toFloat(const SbVec3d &v)
{
  return SbVec3f(float(v[0]), float(v[1]), float(v[2]));
}

double largestCoordinate(const SbVec3f &v)
{
  return std::max(std::fabs(double(v[0])),
                  std::max(std::fabs(double(v[1])), std::fabs(double(v[2]))));
}

SbVec3d unit(const SbVec3d &v)
{
  const double length = v.length();
  return length > 0.0 ? v / length : SbVec3d(0, 0, 0);
}

// Angle between two unit vectors; the dot product is clamped, as rounding
// can push it just past +-1.
double angleBetween(const SbVec3d &a, const SbVec3d &b)
{
  return std::acos(std::max(-1.0, std::min(1.0, a.dot(b))));
}

// Zero curvatures and a tangent frame orthogonal to n.
PrincipalCurvatures flat(const SbVec3d &n)
{
  const SbVec3d axis = std::fabs(n[0]) > 0.9 ? SbVec3d(0, 1, 0) : SbVec3d(1, 0, 0);
  const SbVec3d d1 = unit(n.cross(axis));
  PrincipalCurvatures result;
  result.d1 = toFloat(d1);
  result.d2 = toFloat(unit(n.cross(d1)));
  return result;
}

// C (5 x 3) from A C = Q by the number of rows m of A; false when the matrix
// to invert has determinant 0.
bool solvePatch(const math::Matrix &A, const math::Matrix &Q, math::Matrix &C)
{
  const std::size_t m = A.rows();
  const math::Matrix At = A.transpose();
  if (m < 5) { // minimum norm: A^T (A A^T)^-1 Q
    const math::Matrix AAt = A * At;
    if (AAt.Det() == 0.0)
      return false;
    C = At * (!AAt * Q);
  } else if (m == 5) {
    if (A.Det() == 0.0)
      return false;
    C = !A * Q;
  } else { // least squares: (A^T A)^-1 A^T Q
    const math::Matrix AtA = At * A;
    if (AtA.Det() == 0.0)
      return false;
    C = !AtA * (At * Q);
  }
  return true;
}

SbVec3d row(const math::Matrix &C, std::size_t r)
{
  return SbVec3d(C(r, 0), C(r, 1), C(r, 2));
}

} // namespace

PrincipalCurvatures fitPrincipalCurvatures(const SbVec3f &position, const SbVec3f &normal,
                                           const std::vector<SbVec3f> &ring)
{
  const SbVec3d p = toDouble(position);
  const SbVec3d n = unit(toDouble(normal));
  const std::size_t m = ring.size();
  if (m == 0)
    return flat(n);

  // Rows run from the second neighbour round to the first; the angles are
  // measured from the first.
  std::vector<SbVec3d> offsets(m);
  for (std::size_t i = 0; i < m; ++i)
    offsets[i] = toDouble(ring[(i + 1) % m]) - p;
  const SbVec3d first = unit(toDouble(ring[0]) - p);
  double total = 0.0;
  SbVec3d previous = first;
  for (const SbVec3d &d : offsets) {
    total += angleBetween(previous, unit(d));
    previous = unit(d);
  }
  if (!(total > 0.0))
    return flat(n);

  math::Matrix A(m, 5), Q(m, 3);
  double phi = 0.0, magnitude = largestCoordinate(position);
  previous = first;
  for (std::size_t i = 0; i < m; ++i) {
    const SbVec3d &d = offsets[i];
    const SbVec3d e = unit(d);
    phi += angleBetween(previous, e) * 2.0 * kPi / total;
    previous = e;
    const double r = d.length();
    magnitude = std::max(magnitude, largestCoordinate(ring[i]));
    const double u = r * std::cos(phi), v = r * std::sin(phi);
    A(i, 0) = u;
    A(i, 1) = v;
    A(i, 2) = u * u / 2.0;
    A(i, 3) = u * v;
    A(i, 4) = v * v / 2.0;
    for (std::size_t c = 0; c < 3; ++c)
      Q(i, c) = d[int(c)];
  }
  math::Matrix C;
  if (!solvePatch(A, Q, C))
    return flat(n);

  const SbVec3d Xu = row(C, 0), Xv = row(C, 1);
  const double E = Xu.dot(Xu), F = Xu.dot(Xv), G = Xv.dot(Xv);
  const double L = row(C, 2).dot(n), M = row(C, 3).dot(n), N = row(C, 4).dot(n);
  // How far the quadratic terms lift the patch off its tangent plane at the
  // neighbours. Within the rounding of the float coordinates that is noise:
  // a flat face tilted in space or far from the origin would give random
  // curvatures and directions.
  double bending = 0.0;
  for (std::size_t i = 0; i < m; ++i)
    bending = std::max(bending, std::fabs(A(i, 2) * L + A(i, 3) * M + A(i, 4) * N));
  if (!(bending > 8.0 * FLT_EPSILON * magnitude))
    return flat(n);

  // Principal directions Xu + mu Xv: the roots of
  // den mu^2 + (N E - L G) mu + (M E - L F) = 0. den = 0 includes every flat
  // patch; it gets the values of a singular fit.
  const double den = N * F - M * G;
  if (den == 0.0)
    return flat(n);
  const double t1 = (N * E - L * G) / (2.0 * den);
  const double t2 = (M * E - L * F) / den;
  const double r = std::sqrt(std::max(0.0, t1 * t1 - t2));
  const double mu[2] = {r - t1, -t1 - r};
  double k[2];
  SbVec3d d[2];
  for (int i = 0; i < 2; ++i) {
    k[i] = (L + 2.0 * M * mu[i] + N * mu[i] * mu[i]) / (E + 2.0 * F * mu[i] + G * mu[i] * mu[i]);
    d[i] = unit(Xu + Xv * mu[i]);
  }
  if (!std::isfinite(k[0]) || !std::isfinite(k[1]) || d[0] == SbVec3d(0, 0, 0) ||
      d[1] == SbVec3d(0, 0, 0))
    return flat(n);
  if (k[0] < k[1]) {
    std::swap(k[0], k[1]);
    std::swap(d[0], d[1]);
  }
  PrincipalCurvatures result;
  result.k1 = k[0];
  result.k2 = k[1];
  result.d1 = toFloat(d[0]);
  result.d2 = toFloat(d[1]);
  result.directed = true;
  return result;
}

double shapeIndex(double k1, double k2)
{
  if (std::fabs(k1) < 0.0001 && std::fabs(k2) < 0.0001)
    return 0.0;
  const double d = k2 - k1;
  if (std::fabs(d) < 0.0001)
    return k1 >= 0.0 ? -1.0 : 1.0;
  return 0.6366197723675814 * std::atan((k1 + k2) / d);
}

double modifiedShapeIndex(double k1, double k2)
{
  const double d = k2 - k1;
  if (std::fabs(d) < 1e-7)
    return 0.0;
  const double s = (k1 + k2) / d;
  return 2.0 * s / (s * s + 1.0);
}

double scaledModifiedShapeIndex(double k1, double k2)
{
  const double d = k2 - k1;
  if (std::fabs(d) < 1e-7)
    return 0.0;
  const double s = (k1 + k2) / d;
  return -2.0 * d * s / (s * s + 1.0);
}

double foldIndex(double k1, double k2)
{
  if (std::fabs(k1) < 0.00001 && std::fabs(k2) < 0.00001)
    return 0.0;
  const double d = k2 - k1;
  if (d == 0.0) // exp(-infinity)
    return 0.0;
  return -(k1 + k2) * std::exp(1.0 - std::fabs((k1 + k2) / d));
}

} // namespace lmesh

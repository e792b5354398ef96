#include <Lumivar/hq/SbCurvatureHQ.h>

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/HqServices.h>
#include <Lumivar/hq/ProgressMeter.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

Pool &SbCurvatureHQ::infoPool = hqpool::curvatureInfos;

namespace {

typedef Eigen::Matrix<double, 5, 5> Matrix5;
typedef Eigen::Matrix<double, 5, 3> Matrix53;

// Below this |D| the quadratic of the principal directions loses its
// square term; also the size under which its other coefficients count as
// zero (in units of curvature, so models of extent about 1 are assumed).
const float kTiny = 1e-6f;

SbVec3f unit(const SbVec3f &v)
{
  const float length = v.length();
  if (!(length > 0.0f) || !std::isfinite(length))
    return SbVec3f(0, 0, 0);
  return v / length;
}

bool finite(const SbVec3f &v)
{
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void fallback(const SbVec3f &normal, CurvatureInfoHQ &record)
{
  record.maxCurvature = record.minCurvature = 0.0f;
  record.degenerate = true;
  const SbVec3f axis = std::fabs(normal.dot(SbVec3f(1, 0, 0))) > 0.999999f ? SbVec3f(0, 1, 0)
                                                                            : SbVec3f(1, 0, 0);
  record.maxDirection = unit(normal.cross(axis));
  record.minDirection = unit(normal.cross(record.maxDirection));
}

// Ring samples of one vertex, reused from vertex to vertex.
struct Workspace {
  std::vector<SbVec3f> offsets; // neighbour - vertex
  std::vector<double> lengths;
  std::vector<double> angles;
  std::vector<double> s, t; // parameter-plane coordinates
};

// The patch coefficients C (5 x 3) with A C = P for the sample rows: exact
// for 5 samples, least squares above, least norm below. False when the
// system is singular (determinant 0 or not a number).
bool fitPatch(const Workspace &ws, Matrix53 &C)
{
  const size_t m = ws.offsets.size();
  const std::vector<double> &s = ws.s, &t = ws.t;
  auto rowA = [&](size_t k) {
    Eigen::Matrix<double, 1, 5> row;
    row << s[k], t[k], s[k] * s[k] * 0.5, s[k] * t[k], t[k] * t[k] * 0.5;
    return row;
  };
  auto rowP = [&](size_t k) {
    const SbVec3f &d = ws.offsets[k];
    return Eigen::Matrix<double, 1, 3>(d[0], d[1], d[2]);
  };
  auto usable = [](double det) { return det != 0.0 && std::isfinite(det); };

  if (m >= 5) {
    Matrix5 N;
    Matrix53 R;
    if (m == 5) {
      for (size_t k = 0; k < 5; ++k) {
        N.row(Eigen::Index(k)) = rowA(k);
        R.row(Eigen::Index(k)) = rowP(k);
      }
    } else {
      N.setZero();
      R.setZero();
      for (size_t k = 0; k < m; ++k) {
        const Eigen::Matrix<double, 1, 5> a = rowA(k);
        N.noalias() += a.transpose() * a;
        R.noalias() += a.transpose() * rowP(k);
      }
    }
    Eigen::PartialPivLU<Matrix5> lu(N);
    if (!usable(lu.determinant()))
      return false;
    C = lu.solve(R);
    return true;
  }
  // m < 5: C = A^T (A A^T)^-1 P.
  Eigen::Matrix<double, Eigen::Dynamic, 5, 0, 4, 5> A(Eigen::Index(m), 5);
  Eigen::Matrix<double, Eigen::Dynamic, 3, 0, 4, 3> P(Eigen::Index(m), 3);
  for (size_t k = 0; k < m; ++k) {
    A.row(Eigen::Index(k)) = rowA(k);
    P.row(Eigen::Index(k)) = rowP(k);
  }
  const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, 4, 4> N = A * A.transpose();
  Eigen::PartialPivLU<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, 4, 4>> lu(N);
  if (!usable(lu.determinant()))
    return false;
  C = A.transpose() * lu.solve(P);
  return true;
}

} // namespace

SbCurvatureHQ::SbCurvatureHQ()
{
  nextStampHQ(stamp);
  nextStampHQ(modelStamp);
}

SbCurvatureHQ::~SbCurvatureHQ()
{
  clear();
}

void SbCurvatureHQ::clear()
{
  if (records.empty())
    return;
  for (CurvatureInfoHQ *record : records)
    infoPool.release(record);
  std::vector<CurvatureInfoHQ *>().swap(records);
  nextStampHQ(modelStamp);
  nextStampHQ(stamp);
}

void SbCurvatureHQ::from(const SbHeModelHQ &model)
{
  const int n = model.maxVertexId + 1;
  ProgressMeter progress;
  progress.start("SbCurvatureHQ::from", n, 4, 4);
  clear();
  records.reserve(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    CurvatureInfoHQ *record = infoPool.allocate<CurvatureInfoHQ>();
    if (size_t(i) < model.vertices.size())
      estimateVertex(*model.vertices[size_t(i)], *record);
    else
      fallback(SbVec3f(0, 0, 0), *record);
    records.push_back(record);
    progress.step();
  }
  modelStamp = model.stamp;
  nextStampHQ(stamp);
  progress.finish();
}

void SbCurvatureHQ::estimateVertex(const SbHeModelHQ::Vertex &vertex, CurvatureInfoHQ &record)
{
  static thread_local Workspace ws;
  ws.offsets.clear();
  ws.lengths.clear();
  ws.angles.clear();
  const SbVec3f &x = vertex.position;
  const SbVec3f &nrm = vertex.normal;

  // Ring samples: the first neighbour only gives the reference direction;
  // every later one (and the first again when the fan closes) is a sample.
  SbHeModelHQ::RingWalk walk(vertex);
  if (!walk.current())
    return fallback(nrm, record);
  SbVec3f previous = unit(walk.current()->vertex->position - x);
  if (previous == SbVec3f(0, 0, 0))
    return fallback(nrm, record);
  double angleSum = 0.0;
  auto addSample = [&](const SbHeModelHQ::HalfEdge *h) {
    const SbVec3f d = h->vertex->position - x;
    const float length = d.length();
    if (!(length > 0.0f) || !std::isfinite(length))
      return false; // a neighbour on the vertex has no direction
    const SbVec3f u = d / length;
    // Rounding can push the dot product of unit vectors past 1.
    const float cosine = std::min(1.0f, std::max(-1.0f, previous.dot(u)));
    const double angle = std::acos(double(cosine));
    ws.offsets.push_back(d);
    ws.lengths.push_back(length);
    ws.angles.push_back(angle);
    angleSum += angle;
    previous = u;
    return true;
  };
  for (walk.advance(); walk.current(); walk.advance())
    if (!addSample(walk.current()))
      return fallback(nrm, record);
  if (walk.closed() && !addSample(vertex.edge))
    return fallback(nrm, record);
  const size_t m = ws.offsets.size();
  if (m == 0 || !(angleSum > 0.0) || !std::isfinite(angleSum))
    return fallback(nrm, record);

  // Parameter plane: the angles stretched to a full turn, radii the
  // neighbour distances.
  ws.s.resize(m);
  ws.t.resize(m);
  double theta = 0.0;
  for (size_t k = 0; k < m; ++k) {
    theta += ws.angles[k] * 6.283185307179586 / angleSum;
    ws.s[k] = std::cos(theta) * ws.lengths[k];
    ws.t[k] = std::sin(theta) * ws.lengths[k];
  }

  Matrix53 C;
  if (!fitPatch(ws, C))
    return fallback(nrm, record);
  auto row = [&C](int k) { return SbVec3f(float(C(k, 0)), float(C(k, 1)), float(C(k, 2))); };
  const SbVec3f Pu = row(0), Pv = row(1), Puu = row(2), Puv = row(3), Pvv = row(4);
  if (!finite(Pu) || !finite(Pv) || !finite(Puu) || !finite(Puv) || !finite(Pvv))
    return fallback(nrm, record);

  const double E = Pu.dot(Pu), F = Pu.dot(Pv), G = Pv.dot(Pv);
  const double L = Puu.dot(nrm), M = Puv.dot(nrm), N = Pvv.dot(nrm);
  // Principal directions (1, tau) solve D tau^2 + B tau + C0 = 0.
  const double D = N * F - M * G;
  const double B = N * E - L * G;
  const double C0 = M * E - L * F;
  auto kappa = [&](double tau) {
    return -(L + 2 * M * tau + N * tau * tau) / (E + 2 * F * tau + G * tau * tau);
  };

  double k1, k2; // curvatures along d1, d2
  SbVec3f d1, d2;
  if (std::fabs(D) > kTiny) {
    const double U = B / (2 * D);
    const double W = U * U - C0 / D;
    const double q = W >= 0 ? std::sqrt(W) : 0.0;
    const double tau1 = -U - q, tau2 = q - U;
    k1 = kappa(tau1);
    k2 = kappa(tau2);
    d1 = Pu + float(tau1) * Pv;
    d2 = Pu + float(tau2) * Pv;
  } else if (std::fabs(B) > kTiny || std::fabs(C0) > kTiny) {
    // The square term vanished: one root ran off to Pv itself (which
    // happens when the first neighbour lies along a principal direction),
    // the other is -C0 / B. Only a true umbilic has no directions.
    const double tau = -C0 / B;
    k1 = -N / G; // kappa along Pv
    k2 = kappa(tau);
    d1 = Pv;
    d2 = Pu + float(tau) * Pv;
  } else {
    return fallback(nrm, record);
  }
  const float f1 = float(k1), f2 = float(k2);
  d1 = unit(d1);
  d2 = unit(d2);
  if (!std::isfinite(f1) || !std::isfinite(f2) || d1 == SbVec3f(0, 0, 0) ||
      d2 == SbVec3f(0, 0, 0))
    return fallback(nrm, record);
  if (f2 >= f1) {
    record.maxCurvature = f2;
    record.minCurvature = f1;
    record.maxDirection = d2;
    record.minDirection = d1;
  } else {
    record.maxCurvature = f1;
    record.minCurvature = f2;
    record.maxDirection = d1;
    record.minDirection = d2;
  }
  record.degenerate = false;
}

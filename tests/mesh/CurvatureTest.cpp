// Per-vertex curvature: the one-ring fit against known surfaces (sphere,
// cylinder, plane, quadrics sampled with valence 4, 5 and 6), the measures
// of every CurvatureMode, and the degenerate cases.
//
// Sign convention: curvatures are positive where the surface bends towards
// the normal, so a sphere with outward normals has k1 = k2 = -1/r.

#include "support/GLFixture.h"
#include "support/MeshChecker.h"
#include "support/MeshFixtures.h"

#include "SoWingedEdgeTestScenes.h"

#include <Lumivar/mesh/Curvature.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SbViewVolume.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

typedef SoGenerateWingedEdge G;

// A tube of radius r around the z axis, `segments` around and `rows` of
// faces along, from z = 0 to z = rows * step, faces facing out: quads, or
// each quad split in two triangles.
std::unique_ptr<WingedEdgeMesh> tube(float r, int segments, int rows, float step, bool quads)
{
  return lvtest::quadSurface(segments, rows, true, quads, [&](int i, int j) {
    const double a = 2.0 * kPi * i / segments;
    return SbVec3f(float(r * std::cos(a)), float(r * std::sin(a)), float(j) * step);
  });
}

// Values of a mode for every vertex of the first object (zero-filled
// first, as the callers do).
std::vector<double> compute(const WingedEdgeMesh &mesh, int mode, double threshold = 0.01,
                            const SbViewVolume &view = SbViewVolume())
{
  const WingedEdgeObject &object = mesh.objects.front();
  std::vector<double> values(size_t(object.numVertices), 0.0);
  object.computeCurvature(values.data(), mode, threshold, view);
  return values;
}

// Vertices of a tube away from its open ends.
bool interior(const WEVertex &v, float height)
{
  return v.position[2] > 0.01f && v.position[2] < height - 0.01f;
}

// Samples z = (a x^2 + b y^2) / 2 at distance rho in the given directions
// (degrees, in order round the origin).
std::vector<SbVec3f> quadricRing(double a, double b, double rho, const std::vector<double> &degrees)
{
  std::vector<SbVec3f> ring;
  for (double deg : degrees) {
    const double x = rho * std::cos(deg * kPi / 180.0), y = rho * std::sin(deg * kPi / 180.0);
    ring.emplace_back(float(x), float(y), float((a * x * x + b * y * y) / 2.0));
  }
  return ring;
}

} // namespace

TEST(Curvature, QuadricRingsOfValenceFourFiveAndSixGiveItsPrincipalCurvatures)
{
  struct Case {
    const char *name;
    double a, b; // curvature along x and along y
    std::vector<double> degrees;
  };
  const Case cases[] = {
      // 4: minimum-norm solve; neighbours on the principal axes
      {"valence 4 saddle", 2.0, -1.0, {0, 90, 180, 270}},
      {"valence 4 bowl", 0.5, 3.0, {90, 180, 270, 0}},
      // 5: direct solve, any orientation
      {"valence 5 saddle", 2.0, -1.0, {17, 89, 161, 233, 305}},
      {"valence 5 ridge", 0.0, -4.0, {5, 70, 150, 220, 290}},
      // 6 and more: least squares, irregular spacing
      {"valence 6 bowl", 1.5, 0.5, {10, 60, 125, 180, 250, 300}},
      {"valence 7 saddle", -0.5, 2.5, {0, 50, 100, 160, 210, 260, 310}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto fit =
        lmesh::fitPrincipalCurvatures(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1), quadricRing(c.a, c.b, 0.01, c.degrees));
    EXPECT_TRUE(fit.directed);
    EXPECT_NEAR(fit.k1, std::max(c.a, c.b), 1e-2);
    EXPECT_NEAR(fit.k2, std::min(c.a, c.b), 1e-2);
    // d1 along the axis of the larger curvature, both tangent and unit
    const SbVec3f axis1 = c.a > c.b ? SbVec3f(1, 0, 0) : SbVec3f(0, 1, 0);
    EXPECT_NEAR(std::fabs(fit.d1.dot(axis1)), 1.0, 1e-3);
    EXPECT_NEAR(fit.d1.length(), 1.0, 1e-5);
    EXPECT_NEAR(fit.d2.length(), 1.0, 1e-5);
    EXPECT_NEAR(fit.d1.dot(SbVec3f(0, 0, 1)), 0.0, 1e-2);
    EXPECT_NEAR(fit.d1.dot(fit.d2), 0.0, 1e-2);
  }
}

TEST(Curvature, NeighboursInOneDirectionDoNotPoisonTheFit)
{
  // Two consecutive neighbours in exactly the same direction: their unit
  // vectors' dot product can round to just above 1.
  for (double degrees : {1.0, 3.0, 19.0, 26.0, 42.0}) {
    std::vector<SbVec3f> ring = quadricRing(1.5, 0.5, 0.01, {degrees, 60, 125, 180, 250, 300});
    ring.insert(ring.begin() + 1, ring[0] * 2.0f);
    const auto fit = lmesh::fitPrincipalCurvatures(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1), ring);
    EXPECT_TRUE(std::isfinite(fit.k1) && std::isfinite(fit.k2)) << degrees;
    EXPECT_GT(fit.k2, 0.1) << degrees;
  }
}

TEST(Curvature, FlippingTheNormalFlipsTheCurvatures)
{
  const auto ring = quadricRing(2.0, -1.0, 0.01, {17, 89, 161, 233, 305});
  const auto up = lmesh::fitPrincipalCurvatures(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1), ring);
  const auto down = lmesh::fitPrincipalCurvatures(SbVec3f(0, 0, 0), SbVec3f(0, 0, -1), ring);
  EXPECT_NEAR(down.k1, -up.k2, 1e-9);
  EXPECT_NEAR(down.k2, -up.k1, 1e-9);
}

TEST(Curvature, DegenerateRingsGiveZeroCurvaturesAndATangentFrame)
{
  struct Case {
    const char *name;
    SbVec3f normal;
    std::vector<SbVec3f> ring;
  };
  const Case cases[] = {
      {"no neighbours", SbVec3f(0, 0, 1), {}},
      // the frame falls back to the y axis for normals along +x and -x
      {"no neighbours, normal +x", SbVec3f(1, 0, 0), {}},
      {"no neighbours, normal -x", SbVec3f(-1, 0, 0), {}},
      {"unnormalized normal", SbVec3f(0, 3, 0), {}},
      {"all neighbours on the vertex", SbVec3f(0, 0, 1), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"collinear neighbours", SbVec3f(0, 0, 1), {{1, 0, 0}, {2, 0, 0}, {-1, 0, 0}, {-2, 0, 0}, {3, 0, 0}, {-3, 0, 0}}},
      {"flat, valence 6", SbVec3f(0, 0, 1), quadricRing(0, 0, 1.0, {0, 60, 120, 180, 240, 300})},
      {"flat, valence 4", SbVec3f(0, 0, 1), quadricRing(0, 0, 1.0, {0, 90, 180, 270})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto fit = lmesh::fitPrincipalCurvatures(SbVec3f(0, 0, 0), c.normal, c.ring);
    EXPECT_FALSE(fit.directed);
    EXPECT_EQ(fit.k1, 0.0);
    EXPECT_EQ(fit.k2, 0.0);
    SbVec3f n = c.normal;
    n.normalize();
    EXPECT_NEAR(fit.d1.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(fit.d2.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(fit.d1.dot(n), 0.0f, 1e-6f);
    EXPECT_NEAR(fit.d2.dot(n), 0.0f, 1e-6f);
    EXPECT_NEAR(fit.d1.dot(fit.d2), 0.0f, 1e-6f);
  }
}

TEST(Curvature, SphereOfRadiusRHasBothCurvaturesMinusOneOverR)
{
  lvtest::initLibrary();
  const float r = 2.0f;
  auto mesh = lvtest::buildMesh({lvtest::icosphere(3, r)});
  ASSERT_TRUE(lvtest::meshIsSound(*mesh));
  int valence5 = 0;
  for (const WEVertex &v : mesh->objects.front().vertices) {
    valence5 += v.edges.size() == 5;
    double k1, k2;
    SbVec3f d1, d2;
    v.computePrincipalCurvatures(k1, k2, d1, d2);
    EXPECT_GE(k1, k2);
    EXPECT_NEAR(k1, -1.0 / r, 0.05 / r) << "vertex " << v.index << " valence " << v.edges.size();
    EXPECT_NEAR(k2, -1.0 / r, 0.05 / r) << "vertex " << v.index;
    // the directions are tangent
    SbVec3f outward = v.position;
    outward.normalize();
    EXPECT_NEAR(d1.dot(outward), 0.0f, 0.05f);
    EXPECT_NEAR(d2.dot(outward), 0.0f, 0.05f);
  }
  EXPECT_EQ(valence5, 12);
}

TEST(Curvature, ModesOnASphere)
{
  lvtest::initLibrary();
  const double r = 2.0;
  auto mesh = lvtest::buildMesh({lvtest::icosphere(3, float(r))});
  struct Case {
    int mode;
    double expected, tolerance;
  };
  const Case cases[] = {
      {G::CURV_MIN, -1 / r, 0.05 / r},
      {G::CURV_MAX, -1 / r, 0.05 / r},
      {G::CURV_MEAN, -1 / r, 0.05 / r},
      {G::CURV_GAUSS, 1 / (r * r), 0.1 / (r * r)},
      {G::CURV_MAXABS, 1 / r, 0.05 / r},
      {G::CURV_MINABS, 1 / r, 0.05 / r},
      // convex with outward normals: near an umbilic of negative curvature
      {G::CURV_SHAPE_INDEX, 1.0, 0.2},
      {G::CURV_FOLD_INDEX, 0.0, 0.2},
      // a sphere is smooth everywhere: all eight differences stay small
      {G::CURV_SING_INDEX, 2.0, 0.0},
  };
  for (const Case &c : cases) {
    const std::vector<double> values = compute(*mesh, c.mode, 0.1);
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_NEAR(values[i], c.expected, c.tolerance) << "mode " << c.mode << " vertex " << i;
  }
  // the centroid measure: the mean of the face centroids lies inside, so
  // the signed distance along the outward normal is positive
  for (double value : compute(*mesh, G::CURV_AVERAGE))
    EXPECT_GT(value, 0.0);
}

TEST(Curvature, CylinderHasOneOverRAcrossAndZeroAlongTheAxis)
{
  lvtest::initLibrary();
  const float r = 1.5f, height = 4.0f;
  struct Case {
    const char *name;
    bool quads; // valence 4 (minimum-norm solve) or 6 (least squares)
    double tolerance;
  };
  for (const Case &c : {Case{"quads", true, 0.06 / r}, Case{"triangles", false, 0.06 / r}}) {
    SCOPED_TRACE(c.name);
    auto mesh = tube(r, 24, 8, height / 8, c.quads);
    ASSERT_TRUE(lvtest::meshIsSound(*mesh));
    int checked = 0;
    for (const WEVertex &v : mesh->objects.front().vertices) {
      if (!interior(v, height))
        continue;
      ++checked;
      double k1, k2;
      SbVec3f d1, d2;
      v.computePrincipalCurvatures(k1, k2, d1, d2);
      EXPECT_NEAR(k1, 0.0, c.tolerance) << "vertex " << v.index;
      EXPECT_NEAR(k2, -1.0 / r, c.tolerance) << "vertex " << v.index;
      EXPECT_NEAR(std::fabs(d1[2]), 1.0f, 0.05f) << "d1 along the axis, vertex " << v.index;
      EXPECT_NEAR(d2[2], 0.0f, 0.05f) << "d2 around the axis, vertex " << v.index;
      EXPECT_NEAR(v.getGaussCurvature(), 0.0, c.tolerance / r);
      EXPECT_NEAR(v.getMeanCurvature(), -0.5 / r, c.tolerance);
    }
    EXPECT_EQ(checked, 24 * 7);
  }
}

// A flat face gives zero curvature and no principal direction, also where
// its float coordinates are rounded off its plane: lying slantwise, with
// small cells far from the origin or large ones (border vertices, fewer
// than five neighbours, are solved by the minimum-norm form there).
TEST(Curvature, PlaneGivesZeroInEveryMeasure)
{
  lvtest::initLibrary();
  const SbRotation slant(SbVec3f(1, 2, 3), 0.7f);
  struct Case {
    const char *name;
    lvtest::StripSet plane;
  };
  const Case cases[] = {
      {"square of unit cells", lvtest::openSquare(4)},
      {"slanted, cells of 0.001 five units out",
       lvtest::tiltedSquare(6, 0.001f, slant, SbVec3f(5, 6, 7))},
      {"slanted, cells of 0.003 at 0.03",
       lvtest::tiltedSquare(6, 0.003f, slant, SbVec3f(0.03f, 0.02f, 0.01f))},
      {"slanted, cells of 370", lvtest::tiltedSquare(6, 370.0f, slant, SbVec3f(5000, 6000, 7000))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = lvtest::buildMesh({c.plane});
    for (int mode : {G::CURV_MIN, G::CURV_MAX, G::CURV_MEAN, G::CURV_GAUSS, G::CURV_MAXABS,
                     G::CURV_MINABS, G::CURV_SHAPE_INDEX, G::CURV_MODIFIED_SHAPE_INDEX,
                     G::CURV_SCALED_MODIFIED_SHAPE_INDEX, G::CURV_FOLD_INDEX})
      for (double value : compute(*mesh, mode))
        ASSERT_EQ(value, 0.0) << "mode " << mode;
    // the centroids lie in the plane, up to the rounding of the coordinates
    for (double value : compute(*mesh, G::CURV_AVERAGE))
      ASSERT_NEAR(value, 0.0, 1e-6 * (1.0 + c.plane.points.back().length()));
    // zero curvature everywhere: the singularity index finds no difference
    for (double value : compute(*mesh, G::CURV_SING_INDEX, 0.01))
      EXPECT_EQ(value, 2.0);
    for (double value : compute(*mesh, G::CURV_SING_INDEX, -1.0))
      EXPECT_EQ(value, 0.0);
    for (const WEVertex &v : mesh->objects.front().vertices)
      EXPECT_FALSE(lmesh::fitPrincipalCurvatures(v).directed) << "vertex " << v.index;
  }
}

// Parallels and meridians are the principal directions of a torus (tube
// radius r about a circle of radius R): curvature -1/r across the tube and
// -cos(v) / (R + r cos(v)) along the parallel at tube angle v.
TEST(Curvature, TorusBendsAlongItsParallelsAndMeridians)
{
  lvtest::initLibrary();
  const float R = 1.0f, r = 0.35f;
  auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(R, r, 64, 32))});
  for (const WEVertex &v : mesh->objects.front().vertices) {
    const lmesh::PrincipalCurvatures fit = lmesh::fitPrincipalCurvatures(v);
    ASSERT_TRUE(fit.directed) << "vertex " << v.index;
    EXPECT_NEAR(fit.d1.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(fit.d2.length(), 1.0f, 1e-6f);
    const SbVec3f &p = v.position;
    SbVec3f parallel(-p[1], p[0], 0.0f);
    parallel.normalize();
    const bool firstAlong = std::fabs(fit.d1.dot(parallel)) > std::fabs(fit.d2.dot(parallel));
    const SbVec3f along = firstAlong ? fit.d1 : fit.d2;
    EXPECT_NEAR(std::fabs(along.dot(parallel)), 1.0f, 1e-4f) << "vertex " << v.index;
    const double cosV = (std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1]) - R) / r;
    EXPECT_NEAR(firstAlong ? fit.k1 : fit.k2, -cosV / (R + r * cosV), 0.01) << "vertex " << v.index;
    EXPECT_NEAR(firstAlong ? fit.k2 : fit.k1, -1.0 / r, 0.05 / r) << "vertex " << v.index;
  }
}

TEST(Curvature, ShapeMeasuresOfKnownCurvaturePairs)
{
  // k1, k2, shape index, modified, scaled modified, fold
  struct Case {
    double k1, k2, shape, modified, scaled, fold;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},          // flat
      {1.0, 1.0, -1.0, 0.0, 0.0, 0.0},         // umbilic, bending towards the normal
      {-1.0, -1.0, 1.0, 0.0, 0.0, 0.0},        // umbilic, bending away
      {1.0, 1.00005, -1.0, 4.99987e-5, -2.5e-9, 0.0}, // nearly umbilic
      {1.0, -1.0, 0.0, 0.0, 0.0, 0.0},         // symmetric saddle
      {1.0, 0.0, -0.5, -1.0, -1.0, -1.0},      // cylinder
      {0.0, -1.0, 0.5, 1.0, 1.0, 1.0},         // cylinder the other way
      {0.00005, -0.00005, 0.0, 0.0, 0.0, 0.0}, // below both thresholds
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "k1 " << c.k1 << " k2 " << c.k2);
    EXPECT_NEAR(lmesh::shapeIndex(c.k1, c.k2), c.shape, 1e-12);
    EXPECT_NEAR(lmesh::modifiedShapeIndex(c.k1, c.k2), c.modified, 1e-9);
    EXPECT_NEAR(lmesh::scaledModifiedShapeIndex(c.k1, c.k2), c.scaled, 1e-9);
    EXPECT_NEAR(lmesh::foldIndex(c.k1, c.k2), c.fold, 1e-9);
  }
}

TEST(Curvature, ModesThatWriteNothingLeaveTheValuesAlone)
{
  lvtest::initLibrary();
  auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
  const WingedEdgeObject &object = mesh->objects.front();
  for (int mode : {int(G::CURV_MINMAX_SEPERATELY), 0, 14, 99, -1}) {
    std::vector<double> values(size_t(object.numVertices), 7.0);
    object.computeCurvature(values.data(), mode, 0.01, SbViewVolume());
    for (double value : values)
      ASSERT_EQ(value, 7.0) << "mode " << mode;
  }
}

TEST(Curvature, ValuesGoToTheVertexIndicesOfTheObjectOnly)
{
  lvtest::initLibrary();
  auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
  WingedEdgeObject &object = mesh->objects.front();
  // a gap in the numbering: entries of unused indices stay as they were
  object.numVertices += 3;
  std::vector<double> values(size_t(object.numVertices), 7.0);
  object.computeCurvature(values.data(), G::CURV_MAXABS, 0.01, SbViewVolume());
  for (int i = 0; i < object.numVertices; ++i)
    EXPECT_EQ(values[size_t(i)] == 7.0, i >= object.numVertices - 3) << "index " << i;
}

TEST(Curvature, CentroidMeasureIsSignedByTheNormalAndUnsignedWithoutOne)
{
  lvtest::initLibrary();
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2)});
  WingedEdgeObject &object = mesh->objects.front();
  const std::vector<SbVec3f> centroids = object.computeFaceCentroids();
  WEVertex &v = object.vertices.front();
  const double outward = v.computeCentroidCurvature(centroids);
  EXPECT_GT(outward, 0.0);
  v.normal = -v.normal;
  EXPECT_NEAR(v.computeCentroidCurvature(centroids), -outward, 1e-7);
  v.normal *= 5.0f; // the length of the normal does not scale the distance
  EXPECT_NEAR(v.computeCentroidCurvature(centroids), -outward, 1e-6);
  v.normal = SbVec3f(0, 0, 0);
  EXPECT_NEAR(v.computeCentroidCurvature(centroids), outward, 1e-6);
  // a vertex without faces
  WEVertex lonely;
  EXPECT_EQ(lonely.computeCentroidCurvature(centroids), 0.0);
}

TEST(Curvature, SingularityIndexByThreshold)
{
  lvtest::initLibrary();
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2)});
  // threshold 0: no difference is below 0
  for (double value : compute(*mesh, G::CURV_SING_INDEX, 0.0))
    EXPECT_EQ(value, 0.0);
  // a negative threshold gives the largest difference itself
  const std::vector<double> largest = compute(*mesh, G::CURV_SING_INDEX, -1.0);
  double maxDifference = 0.0;
  for (double value : largest) {
    EXPECT_GE(value, 0.0);
    maxDifference = std::max(maxDifference, value);
  }
  EXPECT_GT(maxDifference, 0.0);
  // just above the largest difference every vertex is regular
  for (double value : compute(*mesh, G::CURV_SING_INDEX, maxDifference * 1.0001))
    EXPECT_EQ(value, 2.0);
  // the vertex with the largest difference is the first to drop below 2
  const std::vector<double> tight = compute(*mesh, G::CURV_SING_INDEX, maxDifference);
  for (size_t i = 0; i < tight.size(); ++i)
    if (largest[i] == maxDifference) {
      EXPECT_LT(tight[i], 2.0);
    }
}

TEST(Curvature, SingularityIndexIsRegularAlongASmoothTube)
{
  lvtest::initLibrary();
  // different curvatures across and along: the probes along each direction
  // still find what the vertex has
  auto mesh = tube(1.0f, 24, 8, 0.5f, false);
  const std::vector<double> values = compute(*mesh, G::CURV_SING_INDEX, 0.05);
  for (const WEVertex &v : mesh->objects.front().vertices) {
    const float z = v.position[2];
    if (z > 1.4f && z < 2.6f) { // two rows away from either end
      EXPECT_EQ(values[size_t(v.index)], 2.0) << "vertex " << v.index;
    }
  }
}

TEST(Curvature, SilhouetteIndexIsTheAngleToTheLineOfSight)
{
  lvtest::initLibrary();
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2)});
  SbViewVolume ortho, perspective;
  ortho.ortho(-2, 2, -2, 2, 1, 10);                   // looking down -z
  perspective.perspective(float(kPi / 3), 1.0f, 1, 10); // eye at the origin
  perspective.translateCamera(SbVec3f(0, 0, 5));
  for (const SbViewVolume *view : {&ortho, &perspective}) {
    const std::vector<double> values = compute(*mesh, G::CURV_SILHOUETTE_INDEX, 0.0, *view);
    const SbVec3f eye(0, 0, 5);
    for (const WEVertex &v : mesh->objects.front().vertices) {
      SbVec3f n = v.normal;
      n.normalize();
      SbVec3f sight = view == &ortho ? SbVec3f(0, 0, -1) : v.position - eye;
      sight.normalize();
      const double expected = std::acos(std::min(1.0, std::fabs(double(n.dot(sight)))));
      EXPECT_NEAR(values[size_t(v.index)], expected, 1e-5);
      EXPECT_GE(values[size_t(v.index)], 0.0);
      EXPECT_LE(values[size_t(v.index)], kPi / 2 + 1e-9);
    }
  }
  // orthographic: the poles face the viewer, the equator is silhouette
  const std::vector<double> values = compute(*mesh, G::CURV_SILHOUETTE_INDEX, 0.0, ortho);
  for (const WEVertex &v : mesh->objects.front().vertices) {
    if (std::fabs(v.position[2]) > 0.95f) {
      EXPECT_LT(values[size_t(v.index)], 0.4);
    } else if (std::fabs(v.position[2]) < 0.05f) {
      EXPECT_NEAR(values[size_t(v.index)], kPi / 2, 0.15);
    }
  }
}

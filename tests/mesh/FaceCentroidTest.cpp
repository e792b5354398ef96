// Face centroids, the mean of the corners met in each face walk.

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

TEST(FaceCentroids, EveryCubeFaceCentroidLiesOnItsFaceAtOneThirdOfTheCorners)
{
  lvtest::initLibrary();
  auto mesh = lvtest::buildMesh({lvtest::closedCube(SbVec3f(0, 0, 0), 2.0f)});
  const WingedEdgeObject &object = mesh->objects.front();
  const std::vector<SbVec3f> centroids = object.computeFaceCentroids();
  ASSERT_EQ(static_cast<int>(centroids.size()), object.numFaces);
  for (const WEFace &f : object.faces) {
    SbVec3f sum(0, 0, 0);
    for (const WEVertex *v : f.corners())
      sum += v->position;
    const SbVec3f expected = sum / 3.0f;
    EXPECT_TRUE(centroids[f.index].equals(expected, 1e-6f)) << "face " << f.index;
    // the centroid lies in the face's plane
    EXPECT_NEAR((centroids[f.index] - f.corners()[0]->position).dot(f.normal), 0.0f, 1e-6f);
  }
}

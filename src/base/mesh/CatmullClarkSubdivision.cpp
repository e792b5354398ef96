#include <Lumivar/mesh/CatmullClarkSubdivision.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"

namespace lmesh {

namespace {

SbVec3f midpoint(const WEEdge *e)
{
  return (e->vertex1->position + e->vertex2->position) * 0.5f;
}

// Catmull-Clark position of an old vertex; facePoint(f) gives the face
// point of face f.
template <class FacePoint>
SbVec3f movedVertex(const WEVertex &v, const FacePoint &facePoint)
{
  const size_t n = v.edges.size();
  if (n == 0)
    return v.position;
  SbVec3f borderSum(0, 0, 0), sharpSum(0, 0, 0), faceSum(0, 0, 0), midSum(0, 0, 0);
  int borders = 0, sharps = 0;
  for (const WEEdge *e : v.edges) {
    const SbVec3f &far = e->otherVertex(&v)->position;
    midSum += (v.position + far) * 0.5f;
    if (e->isBorder()) {
      borderSum += far;
      ++borders;
    } else {
      faceSum += facePoint(e->face1) + facePoint(e->face2);
    }
    if (e->flags & WEEdge::SHARP) {
      sharpSum += far;
      ++sharps;
    }
  }
  // Border and sharp vertices follow their two crease edges; with another
  // number of them (a corner, or a border end) they stay.
  if (borders > 0)
    return borders == 2 ? v.position * 0.75f + borderSum * 0.125f : v.position;
  if (v.flags & WEVertex::ON_SHARP_EDGE)
    return sharps == 2 ? v.position * 0.75f + sharpSum * 0.125f : v.position;
  // Each face at v is met on two of its edges.
  const float k = float(n);
  const SbVec3f q = faceSum / (2.0f * k), r = midSum / k;
  return (q + r * 2.0f + v.position * (k - 3.0f)) / k;
}

} // namespace

void catmullClarkStep(WingedEdgeObject &object, bool reposition)
{
  const int firstNew = object.numVertices;
  const std::vector<WEVertex *> vertices = snapshot<WEVertex>(object.vertices);
  const std::vector<WEEdge *> edges = snapshot<WEEdge>(object.edges);
  const std::vector<WEFace *> faces = snapshot<WEFace>(object.faces);

  // 1. Face points, appended in face order.
  const std::vector<SbVec3f> centroids = object.computeFaceCentroids();
  std::vector<WEVertex *> facePoints(tableSize(object.faces, object.numFaces), nullptr);
  for (const WEFace *f : faces) {
    WEVertex *p = object.addVertex();
    p->objectId = object.objectId;
    if (size_t(f->index) < centroids.size())
      p->position = centroids[size_t(f->index)];
    facePoints[size_t(f->index)] = p;
  }
  auto facePoint = [&](const WEFace *f) -> const SbVec3f & {
    return facePoints[size_t(f->index)]->position;
  };

  // 2. and 3. All new positions from the positions before the step.
  std::vector<SbVec3f> edgePoints;
  edgePoints.reserve(edges.size());
  for (const WEEdge *e : edges) {
    const SbVec3f m = midpoint(e);
    const bool smooth = reposition && !e->isBorder() && !(e->flags & WEEdge::SHARP);
    edgePoints.push_back(smooth ? (m + (facePoint(e->face1) + facePoint(e->face2)) * 0.5f) * 0.5f
                                : m);
  }
  std::vector<SbVec3f> moved;
  if (reposition) {
    moved.reserve(vertices.size());
    for (const WEVertex *v : vertices)
      moved.push_back(movedVertex(*v, facePoint));
  }

  // 4. Topology: split every edge, then cut every face around its face
  // point. The walks alternate old corners and edge points.
  PendingHalves pending(facePoints.size(), edges.size());
  for (size_t k = 0; k < edges.size(); ++k) {
    WEVertex *m = splitEdge(object, edges[k], edgePoints[k], pending);
    if (edges[k]->flags & WEEdge::SHARP)
      m->flags |= WEVertex::ON_SHARP_EDGE;
  }
  std::vector<EdgeSide> walk;
  std::vector<WEEdge *> spokes;
  for (WEFace *f : faces) {
    faceWalk(*f, walk, f->edges.size() + pending.extra(*f));
    const size_t n = walk.size();
    const size_t first = (n > 0 && walk[0].corner()->index >= firstNew) ? 0 : 1;
    bool alternating = n >= 6 && n % 2 == 0;
    for (size_t i = 0; alternating && i < n; ++i)
      alternating = (walk[i].corner()->index >= firstNew) == ((i + first) % 2 == 0);
    if (!alternating) {
      pending.list(*f);
      continue; // not a split polygon: leave it as it is
    }
    WEVertex *center = facePoints[size_t(f->index)];
    spokes.assign(n, nullptr);
    for (size_t i = first; i < n; i += 2)
      spokes[i] = addEdgeBetween(object, center, walk[i].corner());
    for (size_t j = 1 - first; j < n; j += 2) {
      const size_t in = (j + n - 1) % n, out = (j + 1) % n;
      // face point -> edge point -> corner -> edge point -> face point
      const EdgeSide quad[4] = {along(spokes[in], walk[in].corner()), walk[j], walk[out],
                                along(spokes[out], center)};
      WEFace *q = object.addFace();
      q->objectId = object.objectId;
      q->normal = f->normal;
      setWalk(q, quad, 4);
    }
    object.removeFace(f);
  }
  object.renumberFaces();

  if (reposition)
    for (size_t k = 0; k < vertices.size(); ++k)
      vertices[k]->position = moved[k];
  // New records carry the object id from their creation.
}

void catmullClarkSubdivide(WingedEdgeObject &object, int steps, bool reposition)
{
  if (steps == 0)
    return;
  for (int i = 0; i < steps; ++i)
    catmullClarkStep(object, reposition);
  finishRefinement(object);
}

} // namespace lmesh

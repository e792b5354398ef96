/*
 * Shared machinery of the border and sharp strategies. compute forwards to computeEdges, which a
 * subclass overrides to decide when to call clearCache and which edge test to hand to
 * collectCached. collectCached scans a selected object only while its slot is invalid, then
 * replays the stored pointers on later calls.
 */
#include <Lumivar/edges/SfCompFeatureLines.h>

#include <Lumivar/edges/SilhouetteCore.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <cmath>

// meshStamp -1 makes the first meshChanged report a change unless the mesh stamp is -1 and its
// revision 0.
SfCompFeatureLines::SfCompFeatureLines()
    : angle(0.0f), meshStamp(-1), meshRevision(0)
{
}

bool SfCompFeatureLines::meshChanged(const WingedEdgeMesh &mesh)
{
  if (mesh.getModificationStamp() == meshStamp && mesh.getRevision() == meshRevision)
    return false;
  meshStamp = mesh.getModificationStamp();
  meshRevision = mesh.getRevision();
  return true;
}

SfCompFeatureLines::~SfCompFeatureLines()
{
}

void SfCompFeatureLines::compute(const SbViewVolume *, const SbMatrix *, WingedEdgeMesh *mesh,
                                 WEEdgeList *output, int shapeKey)
{
  computeEdges(mesh, output, shapeKey);
}

void SfCompFeatureLines::computeEdges(WingedEdgeMesh *, WEEdgeList *, int)
{
}

bool SfCompFeatureLines::isBorder(const WEEdge &e)
{
  return !e.face1 || !e.face2;
}

double SfCompFeatureLines::sharpCosine(float degrees)
{
  // The factor converts degrees to radians. For 30 degrees the threshold is cos 150° ≈ -0.866, so
  // normals with a dot product below -0.866 make the edge sharp.
  return std::cos((180.0 - double(degrees)) * 0.017453292519943295);
}

bool SfCompFeatureLines::isSharp(const WEEdge &e, double cosine)
{
  return e.face1 && e.face2 && !(double(e.face1->normal.dot(e.face2->normal)) >= cosine);
}

void SfCompFeatureLines::clearCache()
{
  edgeCache.clear();
  cacheValid.clear();
}

void SfCompFeatureLines::collectCached(WingedEdgeMesh &mesh, WEEdgeList &output, int shapeKey,
                                       const std::function<bool(const WEEdge &)> &test)
{
  silhouette::forEachSelected(mesh, shapeKey, [&](WingedEdgeObject &object, int slot) {
    // Slots grow on demand; new slots start empty and invalid, so they are scanned below.
    if (size_t(slot) >= cacheValid.size()) {
      edgeCache.resize(size_t(slot) + 1);
      cacheValid.resize(size_t(slot) + 1, false);
    }
    std::vector<WEEdge *> &edges = edgeCache[size_t(slot)];
    if (!cacheValid[size_t(slot)]) {
      for (WEEdge &e : object.edges)
        if (test(e))
          edges.push_back(&e);
      cacheValid[size_t(slot)] = true;
    }
    for (WEEdge *e : edges) {
      // Zeroed on every call, for cached lists as well as fresh scans.
      e->flags = 0;
      output.push_back(e);
    }
  });
}


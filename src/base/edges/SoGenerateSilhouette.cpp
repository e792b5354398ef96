/*
 * Stand-alone silhouette node: it computes the silhouette of each selected object of the current
 * mesh, with border edges and, when displaySharpEdges is on, sharp edges. In render traversals it
 * appends them as line segments to the current coordinate and line-index elements. Per-mesh
 * preparation (set size, per-object border and sharp lists, the Gauss map for orthographic views)
 * is redone when the mesh stamp or revision, the sharp threshold or the projection changes. Each
 * object's edges are classified once, on first use. Repairs run unless stopTriangleRepair or
 * stopZigZagRepair is set.
 */
#include <Lumivar/edges/SoGenerateSilhouette.h>

#include <Lumivar/edges/LineSetIndices.h>
#include <Lumivar/edges/SfCompFeatureLines.h>
#include <Lumivar/edges/SilhouetteRepair.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/misc/SoState.h>

#include <unordered_map>

SO_NODE_SOURCE(SoGenerateSilhouette);

void SoGenerateSilhouette::initClass(void)
{
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  if (SoLineCoordinateIndexElement::getClassTypeId() == SoType::badType())
    SoLineCoordinateIndexElement::initClass();
  SO_NODE_INIT_CLASS(SoGenerateSilhouette, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoGLRenderAction, SoViewVolumeElement);
  SO_ENABLE(SoGLRenderAction, SoModelMatrixElement);
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
}

SoGenerateSilhouette::SoGenerateSilhouette(void)
    : indexCount(0), lastThreshold(-1.0), lastProjectionType(-1), lastMeshStamp(-1),
      lastMeshRevision(0), precomputed(false)
{
  SO_NODE_CONSTRUCTOR(SoGenerateSilhouette);
  SO_NODE_ADD_FIELD(doComputation, (TRUE));
  SO_NODE_ADD_FIELD(color, (0.0f, 1.0f, 0.0f));
  SO_NODE_ADD_FIELD(displaySharpEdges, (FALSE));
  SO_NODE_ADD_FIELD(sharpEdgesAngle, (115.0f));
  SO_NODE_ADD_FIELD(shapeKey, (-1));
  SO_NODE_ADD_FIELD(cameraStatic, (FALSE));
  // The stop fields default to TRUE, so both repairs are off until they are cleared.
  SO_NODE_ADD_FIELD(stopTriangleRepair, (TRUE));
  SO_NODE_ADD_FIELD(stopZigZagRepair, (TRUE));
  // The buffers handed to the elements have no container.
  coordinateBuffer.enableNotify(FALSE);
  indexBuffer.enableNotify(FALSE);
}

SoGenerateSilhouette::~SoGenerateSilhouette()
{
}

WingedEdgeMesh *SoGenerateSilhouette::getWingedEdge(SoState *state)
{
  return SoWingedEdgeElement::get(state);
}

void SoGenerateSilhouette::GLRender(SoGLRenderAction *action)
{
  doAction(action);
}

void SoGenerateSilhouette::doAction(SoAction *action)
{
  if (!doComputation.getValue())
    return;
  SoState *state = action->getState();
  WingedEdgeMesh *mesh = getWingedEdge(state);
  if (!mesh || !state->isElementEnabled(SoViewVolumeElement::getClassStackIndex()) ||
      !state->isElementEnabled(SoModelMatrixElement::getClassStackIndex()))
    return;
  const bool render = action->isOfType(SoGLRenderAction::getClassTypeId());
  // The lines depend on the camera and the mesh, not only on the fields.
  if (render)
    SoCacheElement::invalidate(state);
  // A new stamp or a new revision means the lists and map built for the old mesh are rebuilt.
  if (mesh->getModificationStamp() != lastMeshStamp || mesh->getRevision() != lastMeshRevision) {
    lastMeshStamp = mesh->getModificationStamp();
    lastMeshRevision = mesh->getRevision();
    precomputed = false;
  }
  WEEdgeList edges;
  // 0 stands for sharp edges off; prepareObject then collects none.
  const float threshold = displaySharpEdges.getValue() ? sharpEdgesAngle.getValue() : 0.0f;
  // An empty mesh still reaches writeLines, so the current line set is passed on with no edges
  // added.
  if (mesh->getNumObjects() > 0)
    computeSilhouette(threshold, SoViewVolumeElement::get(state), SoModelMatrixElement::get(state),
                      mesh, edges, shapeKey.getValue());
  if (render)
    writeLines(state, edges);
}

void SoGenerateSilhouette::computeSilhouette(float threshold, const SbViewVolume &viewVolume,
                                             const SbMatrix &modelMatrix, WingedEdgeMesh *mesh,
                                             WEEdgeList &edges, int key)
{
  const int projection = viewVolume.getProjectionType();
  // Threshold and projection changes reset preparation: the sharp lists depend on the threshold,
  // and the Gauss map is set up only for orthographic views.
  if (double(threshold) != lastThreshold || projection != lastProjectionType) {
    lastThreshold = threshold;
    lastProjectionType = projection;
    precomputed = false;
  }
  const bool orthographic = projection == SbViewVolume::ORTHOGRAPHIC;
  if (!precomputed)
    prepare(*mesh, orthographic);
  if (orthographic)
    computeOrthographic(viewVolume, modelMatrix, mesh, edges, key);
  else
    computePerspective(viewVolume, modelMatrix, mesh, edges, key);
}

void SoGenerateSilhouette::prepare(WingedEdgeMesh &mesh, bool orthographic)
{
  silhouette.resize(mesh);
  const size_t objects = size_t(mesh.getNumObjects());
  sharpEdges.assign(objects, std::vector<WEEdge *>());
  borderEdges.assign(objects, std::vector<WEEdge *>());
  objectPrepared.assign(objects, false);
  // A mesh with more than kLargeMeshFaces faces resets the Gauss map with that flag set.
  if (orthographic)
    gaussMap.reset(int(objects), mesh.getNumFaces() > GaussMap::kLargeMeshFaces);
  precomputed = true;
}

void SoGenerateSilhouette::prepareObject(WingedEdgeObject &object, int slot)
{
  // A slot beyond the prepared range grows the lists, with the new slots unprepared.
  if (size_t(slot) >= objectPrepared.size()) {
    sharpEdges.resize(size_t(slot) + 1);
    borderEdges.resize(size_t(slot) + 1);
    objectPrepared.resize(size_t(slot) + 1, false);
  }
  if (objectPrepared[size_t(slot)])
    return;
  // Marked before classifying, so each object is classified once per preparation.
  objectPrepared[size_t(slot)] = true;
  // Threshold 0 means sharp edges are not shown: none is collected.
  const bool sharp = lastThreshold != 0.0;
  const double cosine = SfCompFeatureLines::sharpCosine(float(lastThreshold));
  for (WEEdge &e : object.edges) {
    // A border edge is never also listed as sharp.
    if (SfCompFeatureLines::isBorder(e))
      borderEdges[size_t(slot)].push_back(&e);
    else if (sharp && SfCompFeatureLines::isSharp(e, cosine))
      sharpEdges[size_t(slot)].push_back(&e);
  }
}

void SoGenerateSilhouette::enterBorderEdges(int slot)
{
  for (WEEdge *e : borderEdges[size_t(slot)]) {
    // Flags are cleared before entering, so marks from an earlier computation do not carry over
    // onto border edges.
    e->flags = 0;
    silhouette.enter(e, EdgeMark::BORDER, true);
  }
}

void SoGenerateSilhouette::computePerspective(const SbViewVolume &viewVolume,
                                              const SbMatrix &modelMatrix, WingedEdgeMesh *mesh,
                                              WEEdgeList &edges, int key)
{
  sight.update(viewVolume, modelMatrix, cameraStatic.getValue());
  arrays.sync(*mesh);
  // Per selected object, in order: border edges, the perspective silhouette seen from
  // sight.point0, sharp edges, the two repairs, then output appends the object's edges to edges.
  silhouette::forEachSelected(*mesh, key, [&](WingedEdgeObject &object, int slot) {
    prepareObject(object, slot);
    enterBorderEdges(slot);
    arrays.collectPerspective(object, slot, sight.point0, silhouette, true);
    // Sharp edges are shown but not counted in perspective views.
    for (WEEdge *e : sharpEdges[size_t(slot)])
      silhouette.enter(e, EdgeMark::SHARP, false);
    // The repairs come after all entries because they edit the set together with its counts.
    repairTriangles(sight.point0);
    repairZigZagPerspective(sight.point0);
    silhouette.output(edges);
  });
}

void SoGenerateSilhouette::computeOrthographic(const SbViewVolume &viewVolume,
                                               const SbMatrix &modelMatrix, WingedEdgeMesh *mesh,
                                               WEEdgeList &edges, int key)
{
  sight.update(viewVolume, modelMatrix, cameraStatic.getValue());
  const SbVec3f direction = sight.direction();
  silhouette::forEachSelected(*mesh, key, [&](WingedEdgeObject &object, int slot) {
    prepareObject(object, slot);
    enterBorderEdges(slot);
    found.clear();
    // found is cleared for each object, so it holds only this object's Gauss map hits.
    gaussMap.search(slot, object, direction, found);
    for (WEEdge *e : found)
      silhouette.enter(e, EdgeMark::SILHOUETTE, true);
    // Sharp edges that are no silhouette edges are counted.
    for (WEEdge *e : sharpEdges[size_t(slot)]) {
      // An edge already entered as silhouette only gains the SHARP mark, so it is not entered
      // twice.
      if (e->flags & EdgeMark::SILHOUETTE)
        e->flags |= EdgeMark::SHARP;
      else
        silhouette.enter(e, EdgeMark::SHARP, true);
    }
    // The triangle repair rates routes by distance from sight.point0 in orthographic views too.
    repairTriangles(sight.point0);
    repairZigZagOrthographic(direction);
    silhouette.output(edges);
  });
}

void SoGenerateSilhouette::repairTriangles(const SbVec3f &eye)
{
  // A TRUE stop field skips the repair; the same holds for the two zig-zag wrappers.
  if (!stopTriangleRepair.getValue())
    silhouette::repairTriangles(silhouette, eye);
}

void SoGenerateSilhouette::repairZigZagPerspective(const SbVec3f &eye)
{
  if (!stopZigZagRepair.getValue())
    silhouette::repairZigZagPerspective(silhouette, eye);
}

void SoGenerateSilhouette::repairZigZagOrthographic(const SbVec3f &direction)
{
  if (!stopZigZagRepair.getValue())
    silhouette::repairZigZagOrthographic(silhouette, direction);
}

void SoGenerateSilhouette::writeLines(SoState *state, const WEEdgeList &edges)
{
  // Read the current line set into new arrays first: when this node meets
  // itself again in one traversal, the elements hold its own buffers.
  std::vector<SbVec3f> coordinates;
  std::vector<int32_t> indices;
  if (state->isElementEnabled(SoCoordinateElement::getClassStackIndex())) {
    const SoCoordinateElement *current = SoCoordinateElement::getInstance(state);
    // Room for the line set plus at most two new coordinates per edge.
    coordinates.reserve(size_t(current->getNum()) + 2 * edges.size());
    for (int32_t i = 0; i < current->getNum(); ++i)
      coordinates.push_back(current->get3(i));
  }
  // The coordinates appended below must not make a bad index valid.
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  const int32_t count = lines && lines->indices ? lines->numIndices : 0;
  const int32_t *current = count > 0 ? lines->indices : nullptr;
  // The bound is the line set's own coordinate count, taken before any mesh vertices are appended.
  const LineSetCopy copied =
      copyLineSetIndices(current, count, int32_t(coordinates.size()),
                         [&](int32_t index, int32_t) { indices.push_back(index); });
  // Met again in one traversal, the node reads its own lines, whose bad
  // indices were cut and reported at the first meeting.
  if (!current || current != indexBuffer.getValues(0))
    badIndexReport.update("SoGenerateSilhouette", copied, lines ? lines->getNodeId() : 0,
                          current, count, coordinates.data(), int32_t(coordinates.size()));

  // One new coordinate per mesh vertex record.
  std::unordered_map<const WEVertex *, int32_t> coordinateOf;
  for (const WEEdge *e : edges) {
    // Example: a line set of 4 coordinates and edges (v1,v2), (v2,v3) give new coordinates 4, 5, 6
    // and the indices 4 5 -1 5 6 -1 after the copied ones.
    for (const WEVertex *v : {e->vertex1, e->vertex2}) {
      const auto inserted = coordinateOf.emplace(v, int32_t(coordinates.size()));
      if (inserted.second)
        coordinates.push_back(v->position);
      indices.push_back(inserted.first->second);
    }
    indices.push_back(-1);
  }

  // setValues alone never shrinks a field, so setNum cuts off what a longer earlier result left
  // behind.
  coordinateBuffer.setValues(0, int(coordinates.size()), coordinates.data());
  coordinateBuffer.setNum(int(coordinates.size()));
  indexBuffer.setValues(0, int(indices.size()), indices.data());
  indexBuffer.setNum(int(indices.size()));
  indexCount = int(indices.size());
  // The elements now point into the node's own buffers, which is why a second meeting of the node
  // in one traversal reads its own lines.
  SoCoordinateElement::set3(state, this, coordinateBuffer.getNum(), coordinateBuffer.getValues(0));
  SoLineCoordinateIndexElement::set(state, this, indexCount, indexBuffer.getValues(0));
}

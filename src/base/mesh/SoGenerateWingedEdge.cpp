/*
 * Builds a WingedEdgeMesh from the indexed triangle strip sets below a group node and publishes it
 * to traversals. A node sensor attached in the constructor fires on changes to the node's fields
 * or to nodes below it. Its callback detaches the sensor while generateWingedEdge runs and then
 * reattaches it. generateWingedEdge pairs each strip set with coordinates and normals, flattens
 * its -1-separated index list into per-strip lengths, moves the data into the group's frame and
 * adds one object per strip set. Every enabled traversal then sets the mesh pointer, which may be
 * null, in SoWingedEdgeElement before SoGroup traverses the children.
 */
#include <Lumivar/mesh/SoGenerateWingedEdge.h>

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoPath.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <cstdio>

SO_NODE_SOURCE(SoGenerateWingedEdge);

void SoGenerateWingedEdge::initClass(void)
{
  SO_NODE_INIT_CLASS(SoGenerateWingedEdge, SoGroup, "Group");
  // The element type is initialised once, by whichever winged-edge node class is initialised
  // first; SO_ENABLE below needs a valid type.
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  // Only these four actions carry the element in their state, matching the four traversal
  // overrides that write to it.
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
  SO_ENABLE(SoPickAction, SoWingedEdgeElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoWingedEdgeElement);
}

// mesh stays null until the sensor first fires, so traversals before that publish no mesh.
SoGenerateWingedEdge::SoGenerateWingedEdge(void) : mesh(nullptr), sensor(nullptr)
{
  SO_NODE_CONSTRUCTOR(SoGenerateWingedEdge);
  SO_NODE_ADD_FIELD(threshold, (1.0f));
  SO_NODE_ADD_FIELD(doBuildWingedEdge, (TRUE));
  SO_NODE_ADD_FIELD(curvatureMode, (CURV_AVERAGE));

  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_AVERAGE);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_MIN);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_MAX);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_MEAN);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_GAUSS);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_MAXABS);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_MINABS);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_MINMAX_SEPERATELY);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_SHAPE_INDEX);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_MODIFIED_SHAPE_INDEX);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_SCALED_MODIFIED_SHAPE_INDEX);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_FOLD_INDEX);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_SING_INDEX);
  SO_NODE_DEFINE_ENUM_VALUE(CurvatureMode, CURV_SILHOUETTE_INDEX);
  SO_NODE_SET_SF_ENUM_TYPE(curvatureMode, CurvatureMode);

  // The sensor is attached last, after the fields are added, so constructing the node does not
  // schedule a rebuild.
  sensor = new SoNodeSensor(nodeChangedCB, this);
  sensor->attach(this);
}

SoGenerateWingedEdge::~SoGenerateWingedEdge()
{
  // Deleting the sensor detaches and unschedules it before the mesh it rebuilds is freed.
  delete sensor;
  delete mesh;
}

void SoGenerateWingedEdge::doAction(SoAction *action)
{
  // The group does not push state, so the mesh stays current for the children and also for the
  // nodes after the group, up to the enclosing separator.
  SoWingedEdgeElement::set(action->getState(), this, mesh);
}

void SoGenerateWingedEdge::GLRender(SoGLRenderAction *action)
{
  doAction(action);
  inherited::GLRender(action);
}

void SoGenerateWingedEdge::callback(SoCallbackAction *action)
{
  doAction(action);
  inherited::callback(action);
}

void SoGenerateWingedEdge::getBoundingBox(SoGetBoundingBoxAction *action)
{
  doAction(action);
  inherited::getBoundingBox(action);
}

void SoGenerateWingedEdge::pick(SoPickAction *action)
{
  doAction(action);
  inherited::pick(action);
}

void SoGenerateWingedEdge::setCurvatureMode(int mode)
{
  curvatureMode.setValue(mode);
}

void SoGenerateWingedEdge::nodeChangedCB(void *data, SoSensor * /*sensor*/)
{
  SoGenerateWingedEdge *node = static_cast<SoGenerateWingedEdge *>(data);
  // Detaching during the rebuild keeps any notification raised by the rebuild itself from queueing
  // another rebuild.
  node->sensor->detach();
  node->generateWingedEdge();
  node->sensor->attach(node);
}

namespace {

// The paths of all nodes of the type below root, in traversal order.
void searchAll(SoNode *root, SoType type, SoSearchAction &search)
{
  search.setType(type);
  search.setInterest(SoSearchAction::ALL);
  search.apply(root);
}

// True when path a comes before path b in depth-first order (both start at
// the same node).
bool comesBefore(const SoPath *a, const SoPath *b)
{
  // Index 0 is the shared head, so the comparison starts at 1. For a = (root, 0, 2) and b = (root,
  // 1), position 1 compares 0 < 1, so a comes first. When one path is a prefix of the other, the
  // shorter path, the ancestor, comes first.
  const int n = a->getLength() < b->getLength() ? a->getLength() : b->getLength();
  for (int k = 1; k < n; ++k)
    if (a->getIndex(k) != b->getIndex(k))
      return a->getIndex(k) < b->getIndex(k);
  return a->getLength() < b->getLength();
}

} // namespace

void SoGenerateWingedEdge::generateWingedEdge(void)
{
  std::printf("SoGenerateWingedEdge: generating winged edge...\n");
  std::fflush(stdout);
  // Applying actions refs and unrefs the node: keep an unreferenced node
  // alive through them.
  ref();
  delete mesh;
  mesh = new WingedEdgeMesh;
  // With building off and children present, the empty mesh is published. With no children, the
  // searches find nothing and the mesh is set to null further down.
  if (!doBuildWingedEdge.getValue() && getNumChildren() > 0) {
    // This balances the ref above without destroying a node that nobody else references.
    unrefNoDelete();
    return;
  }

  SoSearchAction coordSearch, normalSearch, stripSearch;
  searchAll(this, SoCoordinate3::getClassTypeId(), coordSearch);
  searchAll(this, SoNormal::getClassTypeId(), normalSearch);
  searchAll(this, SoIndexedTriangleStripSet::getClassTypeId(), stripSearch);
  const SoPathList &coordPaths = coordSearch.getPaths();
  const SoPathList &normalPaths = normalSearch.getPaths();
  const SoPathList &stripPaths = stripSearch.getPaths();

  for (int i = 0; i < stripPaths.getLength(); ++i) {
    const SoPath *stripPath = stripPaths[i];
    const SoIndexedTriangleStripSet *strips =
        static_cast<const SoIndexedTriangleStripSet *>(stripPath->getTail());

    // The i-th strip set takes the i-th coordinate and normal nodes. With
    // fewer coordinate nodes than strip sets, it takes the last coordinate
    // node before it, the one that applies when rendering.
    const SoMFVec3f *points = nullptr;
    const SoMFVec3f *vectors = nullptr;
    const SoVertexProperty *property = static_cast<const SoVertexProperty *>(strips->vertexProperty.getValue());
    // With any SoCoordinate3 below, coordinates come from those nodes and normals from the i-th
    // SoNormal. Only when there is no SoCoordinate3 at all do both come from the strip set's own
    // vertexProperty.
    if (coordPaths.getLength() > 0) {
      const SoPath *coordPath = i < coordPaths.getLength() ? coordPaths[i] : nullptr;
      // This runs only when there is no i-th coordinate node. Scanning back from the last path,
      // the first one that precedes the strip set wins. If none precedes it, the strip set falls
      // back to its vertexProperty vertices, or gets no points.
      for (int k = coordPaths.getLength() - 1; !coordPath && k >= 0; --k)
        if (comesBefore(coordPaths[k], stripPath))
          coordPath = coordPaths[k];
      if (coordPath)
        points = &static_cast<const SoCoordinate3 *>(coordPath->getTail())->point;
      else if (property)
        points = &property->vertex;
      // Normal nodes are matched by position in the search only, with no fallback.
      if (i < normalPaths.getLength())
        vectors = &static_cast<const SoNormal *>(normalPaths[i]->getTail())->vector;
    } else if (property) {
      points = &property->vertex;
      vectors = &property->normal;
    }

    SoMFVec3f coordinates, normals;
    SoMFInt32 coordIndex, normalIndex, stripLengths;
    if (points) {
      coordinates.copyFrom(*points);
      if (vectors)
        normals.copyFrom(*vectors);
      const SoMFInt32 &sourceIndex = strips->coordIndex;
      const int numEntries = sourceIndex.getNum();
      // Normals are used only when every coordIndex entry, separators included, has a normalIndex
      // entry. Otherwise a single zero normal is stored and every flat normal index is 0.
      const bool useNormals =
          normals.getNum() > 0 && strips->normalIndex.getNum() == numEntries;
      if (!useNormals)
        normals.setValue(SbVec3f(0, 0, 0));

      // Cut at each -1: one strip per piece, entries without separators.
      coordIndex.setNum(numEntries);
      normalIndex.setNum(numEntries);
      int32_t *flatCoords = coordIndex.startEditing();
      int32_t *flatNormals = normalIndex.startEditing();
      int numFlat = 0, length = 0;
      for (int k = 0; k < numEntries; ++k) {
        if (sourceIndex[k] == -1) {
          stripLengths.set1Value(stripLengths.getNum(), length);
          length = 0;
          continue;
        }
        flatCoords[numFlat] = sourceIndex[k];
        flatNormals[numFlat] = useNormals ? strips->normalIndex[k] : 0;
        ++numFlat;
        ++length;
      }
      coordIndex.finishEditing();
      normalIndex.finishEditing();
      // The arrays were sized to numEntries because separators make numFlat at most that; here
      // they are trimmed to the entries actually written.
      coordIndex.setNum(numFlat);
      normalIndex.setNum(numFlat);
      // A trailing piece has no -1 after it, so its length is appended here. A list that ends in
      // -1 has already appended its last piece.
      if (numEntries == 0 || sourceIndex[numEntries - 1] != -1)
        stripLengths.set1Value(stripLengths.getNum(), length);

      // World coordinates; normals as directions, so that a translation
      // does not change the orientation test.
      SoGetMatrixAction matrixAction{SbViewportRegion()};
      // The path starts at this group, so the matrix holds only the transforms between the group
      // and the strip set, not any above the group.
      matrixAction.apply(const_cast<SoPath *>(stripPath));
      const SbMatrix &matrix = matrixAction.getMatrix();
      // Only the copies are edited; the coordinate and normal nodes in the scene keep their
      // values.
      SbVec3f *p = coordinates.startEditing();
      for (int k = 0; k < coordinates.getNum(); ++k)
        matrix.multVecMatrix(p[k], p[k]);
      coordinates.finishEditing();
      SbVec3f *n = normals.startEditing();
      for (int k = 0; k < normals.getNum(); ++k)
        matrix.multDirMatrix(n[k], n[k]);
      normals.finishEditing();
    }
    // A strip set without coordinates still gives its (empty) object, so
    // object ids stay 0 .. N-1.
    mesh->addObjectFromStrips(i, coordinates, coordIndex, normals, normalIndex, stripLengths);
  }

  // Curvature settings are applied only when some strip set exists; otherwise the empty mesh is
  // dropped and null is published.
  if (stripPaths.getLength() > 0) {
    mesh->setCurvatureMode(curvatureMode.getValue());
    mesh->setCurvatureThreshold(threshold.getValue());
  } else {
    delete mesh;
    mesh = nullptr;
  }
  unrefNoDelete();
}

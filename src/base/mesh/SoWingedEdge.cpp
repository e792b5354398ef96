#include <Lumivar/mesh/SoWingedEdge.h>

#include <Lumivar/mesh/Curvature.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/SbBox3f.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoGLNormalElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

SO_NODE_SOURCE(SoWingedEdge);

void SoWingedEdge::initClass(void)
{
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  if (SoLineCoordinateIndexElement::getClassTypeId() == SoType::badType())
    SoLineCoordinateIndexElement::initClass();
  SO_NODE_INIT_CLASS(SoWingedEdge, SoShape, "Shape");
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoWingedEdgeElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoViewVolumeElement);
  SO_ENABLE(SoGLRenderAction, SoViewVolumeElement);
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoGLNormalElement);
  SO_ENABLE(SoGLRenderAction, SoMaterialBindingElement);
}

SoWingedEdge::SoWingedEdge(void)
    : meshPartGeneration(0), generation(1), lineColor(1, 1, 1), faceColor(0.7f, 0.7f, 0.7f),
      lastMode(-1), lastSendLines(false), lastHideBackfaces(false), lastStamp(-1), sensor(nullptr)
{
  SO_NODE_CONSTRUCTOR(SoWingedEdge);
  SO_NODE_ADD_FIELD(sendLines, (FALSE));
  SO_NODE_ADD_FIELD(hideBackfaces, (TRUE));
  SO_NODE_ADD_FIELD(lineWidth, (5.0f));
  SO_NODE_ADD_FIELD(antialiasing, (TRUE));
  SO_NODE_ADD_FIELD(fillLineCracks, (TRUE));
  SO_NODE_ADD_FIELD(visualizationMode, (VIS_MODE_FACES));

  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, NO_EXPLICIT_VISUAL_MODE);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_NOTHING);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_LINES);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_FACES);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_COLORED_FACES);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_Z_BUFFER);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_TAGGED_LINES);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_THREE_COLORED_FACES);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_DIRECTION_LINES);
  SO_NODE_DEFINE_ENUM_VALUE(VisualizationMode, VIS_MODE_SKELETON_LINES);
  SO_NODE_SET_SF_ENUM_TYPE(visualizationMode, VisualizationMode);

  sensor = new SoNodeSensor(nodeChangedCB, this);
  sensor->attach(this);
}

SoWingedEdge::~SoWingedEdge()
{
  delete sensor;
  // No context need be current here: each context deletes its lists the
  // next time it is used.
  for (const ContextLists &lists : contexts)
    if (lists.base)
      SoGLCacheContextElement::scheduleDeleteCallback(
          lists.context, deleteLists, reinterpret_cast<void *>(uintptr_t(lists.base)));
}

void SoWingedEdge::deleteLists(void *base, uint32_t /*context*/)
{
  glDeleteLists(GLuint(reinterpret_cast<uintptr_t>(base)), NUM_LISTS);
}

void SoWingedEdge::setLineColor(float r, float g, float b)
{
  lineColor.setValue(r, g, b);
}

WingedEdgeMesh *SoWingedEdge::getWingedEdge(SoState *state)
{
  return SoWingedEdgeElement::get(state);
}

void SoWingedEdge::nodeChangedCB(void *data, SoSensor * /*sensor*/)
{
  SoWingedEdge *node = static_cast<SoWingedEdge *>(data);
  node->sensor->detach();
  node->invalidateVisualization();
  node->sensor->attach(node);
}

void SoWingedEdge::invalidateVisualization(void)
{
  std::printf("SoWingedEdge: new visualization\n");
  std::fflush(stdout);
  ++generation;
}

// ---------------------------------------------------------------------------
// Display lists

SoWingedEdge::ContextLists &SoWingedEdge::listsOf(SoState *state)
{
  const uint32_t context = uint32_t(SoGLCacheContextElement::get(state));
  for (ContextLists &lists : contexts)
    if (lists.context == context)
      return lists;
  ContextLists lists = {context, glGenLists(NUM_LISTS), {}};
  contexts.push_back(lists);
  return contexts.back();
}

void SoWingedEdge::replay(SoState *state, ListId id, const std::function<void()> &emit)
{
  // Feedback and selection passes get the geometry directly: replaying a
  // compiled list there crashes the software renderer of the test machines.
  GLint renderMode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  ContextLists &lists = listsOf(state);
  const GLuint list = lists.base + GLuint(id);
  if (renderMode != GL_RENDER || !lists.base) {
    emit();
    return;
  }
  if (lists.built[id] == generation && glIsList(list)) {
    glCallList(list);
    return;
  }
  // A display list cannot be compiled while another is open (a render
  // cache being built): the geometry goes into that one instead.
  GLint open = 0;
  glGetIntegerv(GL_LIST_INDEX, &open);
  if (open != 0) {
    emit();
    return;
  }
  glNewList(list, GL_COMPILE);
  emit();
  glEndList();
  lists.built[id] = generation;
  glCallList(list);
}

// ---------------------------------------------------------------------------
// Geometry

namespace {

// Index-addressed tables of an object: indices outside [0, count) are not
// trusted.
bool inRange(int index, size_t count)
{
  return index >= 0 && size_t(index) < count;
}

size_t vertexTableSize(const WingedEdgeObject &object)
{
  int size = std::max(object.numVertices, 0);
  for (const WEVertex &v : object.vertices)
    size = std::max(size, v.index + 1);
  return size_t(size);
}

// The edge of triangle f between a and b.
const WEEdge *edgeBetween(const WEFace *f, const WEVertex *a, const WEVertex *b)
{
  for (const WEEdge *e : f->edges)
    if ((e->vertex1 == a && e->vertex2 == b) || (e->vertex1 == b && e->vertex2 == a))
      return e;
  return nullptr;
}

// Sends every face of the object once: triangles as GL triangle strips
// grown across shared edges, other faces as fans of their own. emit(v, f)
// sends vertex v, f being the face it completes (the start face for the
// first two vertices of a strip). Faces are started in list order; with
// `chain`, a new strip starts preferably next to the faces of the last one.
template <class Emit>
void drawStrips(const WingedEdgeObject &object, bool chain, Emit emit)
{
  std::vector<char> drawn(size_t(std::max(object.numFaces, 0)) + 1, 0);
  auto isFree = [&](const WEFace *f) {
    return f && inRange(f->index, drawn.size()) && !drawn[size_t(f->index)];
  };
  std::vector<const WEFace *> strip;
  auto listed = object.faces.begin();
  const WEFace *next = nullptr;
  for (;;) {
    const WEFace *start = next;
    next = nullptr;
    while (!start && listed != object.faces.end()) {
      if (isFree(&*listed))
        start = &*listed;
      ++listed;
    }
    if (!start)
      break;
    drawn[size_t(start->index)] = 1;
    strip.assign(1, start);
    const std::vector<WEVertex *> corners = start->corners();
    if (corners.size() > 3) {
      glBegin(GL_TRIANGLE_FAN);
      for (const WEVertex *c : corners)
        emit(c, start);
      glEnd();
    } else if (corners.size() == 3) {
      // Leave across the first edge in walk order with an undrawn triangle
      // behind it. Walk edge i runs from corner i - 1 to corner i, so the
      // strip starts at the opposite corner i + 1.
      size_t exit = 0;
      bool found = false;
      for (size_t i = 0; i < 3 && !found; ++i) {
        const WEEdge *e = edgeBetween(start, corners[(i + 2) % 3], corners[i]);
        const WEFace *other = e ? e->otherFace(start) : nullptr;
        if (isFree(other) && other->edges.size() == 3) {
          exit = i;
          found = true;
        }
      }
      const WEVertex *a = corners[(exit + 2) % 3], *b = corners[exit];
      glBegin(GL_TRIANGLE_STRIP);
      emit(corners[(exit + 1) % 3], start);
      emit(a, start);
      emit(b, start);
      // Each further triangle leaves across the edge of its last two
      // vertices, alternating sides as a triangle strip requires.
      for (const WEFace *current = start; found;) {
        const WEEdge *e = edgeBetween(current, a, b);
        const WEFace *other = e ? e->otherFace(current) : nullptr;
        if (!isFree(other) || other->edges.size() != 3)
          break;
        const WEVertex *third = nullptr;
        for (const WEVertex *c : other->corners())
          if (c != a && c != b)
            third = c;
        if (!third)
          break;
        drawn[size_t(other->index)] = 1;
        strip.push_back(other);
        emit(third, other);
        a = b;
        b = third;
        current = other;
      }
      glEnd();
    }
    if (chain)
      for (size_t k = 0; k < strip.size() && !next; ++k)
        for (const WEEdge *e : strip[k]->edges) {
          const WEFace *other = e->otherFace(strip[k]);
          if (isFree(other)) {
            next = other;
            break;
          }
        }
  }
}

// Per-vertex values of the mesh's curvature mode for every object (indexed
// by vertex index), zero-filled where a mode writes nothing, and their
// range: [-1, 1] for the shape index, else the smallest and largest
// non-zero values (0 included).
struct CurvatureValues {
  std::vector<std::vector<double>> values;
  double min = 0.0, max = 0.0;
};

CurvatureValues curvatureValues(SoState *state, const WingedEdgeMesh &mesh)
{
  const int mode = mesh.getCurvatureMode();
  const SbViewVolume &view = SoViewVolumeElement::get(state);
  CurvatureValues result;
  for (const WingedEdgeObject &object : mesh.objects) {
    result.values.emplace_back(size_t(std::max(object.numVertices, 0)), 0.0);
    object.computeCurvature(result.values.back().data(), mode, mesh.getCurvatureThreshold(), view);
    for (double value : result.values.back())
      if (value != 0.0) {
        result.min = std::min(result.min, value);
        result.max = std::max(result.max, value);
      }
  }
  if (mode == SoGenerateWingedEdge::CURV_SHAPE_INDEX) {
    result.min = -1.0;
    result.max = 1.0;
  }
  return result;
}

double valueOf(const std::vector<double> &values, const WEVertex *v)
{
  return inRange(v->index, values.size()) ? values[size_t(v->index)] : 0.0;
}

// The diagonal of the object's bounding box.
float objectSize(const WingedEdgeObject &object)
{
  SbBox3f box;
  for (const WEVertex &v : object.vertices)
    box.extendBy(v.position);
  return box.isEmpty() ? 0.0f : (box.getMax() - box.getMin()).length();
}

// How far a curvature-direction mark reaches on either side of its vertex:
// 0.1 on models of a few units, and near its vertex on small or coarse
// ones. Never beyond a fifteenth of the object's size; and no further than
// two thirds of the way to the nearest neighbour unless the surface turns
// by less than 0.6 rad over the reach: at a fold or on a small model a
// longer tangent mark leaves the surface.
float markReach(const WEVertex &v, const lmesh::PrincipalCurvatures &fit, float size)
{
  float nearest = std::numeric_limits<float>::max();
  for (const WEEdge *e : v.edges)
    nearest = std::min(nearest, (e->vertex1->position - e->vertex2->position).length());
  const double bend = std::max(std::abs(fit.k1), std::abs(fit.k2));
  const float smooth = bend > 0.0 ? float(0.6 / bend) : 0.1f;
  return std::min({0.1f, size / 15.0f, std::max(nearest * (2.0f / 3.0f), smooth)});
}

} // namespace

void SoWingedEdge::drawLines(SoState *state, const WingedEdgeMesh &mesh, bool tagged)
{
  glDisable(GL_LIGHTING);
  // Unlit lines: their colours must not become the material, which a
  // nested glPopAttrib does not always give back.
  glDisable(GL_COLOR_MATERIAL);
  glColor3fv(lineColor.getValue());
  replay(state, LINES_LIST, [&] {
    const bool points = fillLineCracks.getValue();
    for (GLenum primitive : {GLenum(GL_LINES), GLenum(GL_POINTS)}) {
      if (primitive == GL_POINTS && !points)
        break;
      glBegin(primitive);
      for (const WingedEdgeObject &object : mesh.objects)
        for (const WEEdge &e : object.edges) {
          if (tagged && e.flags == 0)
            continue;
          // flag 2 marks the edges that the silhouette repair added
          if (e.flags & 2)
            glColor3f(0.0f, 0.5f, 0.0f);
          else
            glColor3fv(lineColor.getValue());
          glVertex3fv(e.vertex1->position.getValue());
          glVertex3fv(e.vertex2->position.getValue());
        }
      glEnd();
    }
  });
}

void SoWingedEdge::drawFaces(SoState *state, const WingedEdgeMesh &mesh)
{
  glColor4f(faceColor[0], faceColor[1], faceColor[2], 1.0f - SoLazyElement::getTransparency(state, 0));
  replay(state, FACES_LIST, [&] {
    for (const WingedEdgeObject &object : mesh.objects)
      drawStrips(object, true, [](const WEVertex *v, const WEFace *f) {
        glNormal3fv(f->normal.getValue());
        glVertex3fv(v->position.getValue());
      });
  });
}

void SoWingedEdge::drawColoredFaces(SoState *state, const WingedEdgeMesh &mesh)
{
  replay(state, COLORED_FACES_LIST, [&] {
    const CurvatureValues curvature = curvatureValues(state, mesh);
    const double range = curvature.max - curvature.min;
    size_t k = 0;
    for (const WingedEdgeObject &object : mesh.objects) {
      const std::vector<double> &values = curvature.values[k++];
      drawStrips(object, false, [&](const WEVertex *v, const WEFace *) {
        // blue at the smallest value, red at the largest; one colour for all
        // when every value is the same
        const double t = range != 0.0 ? (valueOf(values, v) - curvature.min) / range : 0.5;
        glColor3f(float(t), 0.0f, float(1.0 - t));
        glNormal3fv(v->normal.getValue());
        glVertex3fv(v->position.getValue());
      });
    }
  });
}

void SoWingedEdge::drawThreeColoredFaces(SoState *state, const WingedEdgeMesh &mesh)
{
  replay(state, THREE_COLORED_FACES_LIST, [&] {
    const CurvatureValues curvature = curvatureValues(state, mesh);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBegin(GL_TRIANGLES);
    size_t k = 0;
    for (const WingedEdgeObject &object : mesh.objects) {
      const std::vector<double> &values = curvature.values[k++];
      auto send = [&](const WEVertex *v) {
        static const GLfloat colors[4][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
        const double c = std::trunc(valueOf(values, v));
        glColor3fv(colors[c == 0.0 ? 0 : c == 1.0 ? 1 : c == 2.0 ? 2 : 3]);
        glNormal3fv(v->normal.getValue());
        glVertex3fv(v->position.getValue());
      };
      for (const WEFace &f : object.faces) {
        // larger faces as fans of triangles
        const std::vector<WEVertex *> corners = f.corners();
        for (size_t i = 2; i < corners.size(); ++i) {
          send(corners[0]);
          send(corners[i - 1]);
          send(corners[i]);
        }
      }
    }
    glEnd();
  });
}

void SoWingedEdge::drawDirectionLines(SoState *state, const WingedEdgeMesh &mesh)
{
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL); // as for the edges
  glColor3fv(lineColor.getValue());
  replay(state, DIRECTION_LINES_LIST, [&] {
    std::vector<SbVec3f> ends;
    std::vector<bool> positive;
    for (const WingedEdgeObject &object : mesh.objects) {
      const float size = objectSize(object);
      for (const WEVertex &v : object.vertices) {
        // Flat and degenerate rings have no direction to show.
        const lmesh::PrincipalCurvatures fit = lmesh::fitPrincipalCurvatures(v);
        if (!fit.directed)
          continue;
        const float reach = markReach(v, fit, size);
        const double k[2] = {fit.k1, fit.k2};
        const SbVec3f d[2] = {fit.d1, fit.d2};
        for (int i = 0; i < 2; ++i) {
          // The same reach whatever length a direction comes with.
          const float length = d[i].length();
          if (!(length > 0.0f) || !std::isfinite(length))
            continue;
          ends.push_back(v.position + d[i] * (reach / length));
          ends.push_back(v.position - d[i] * (reach / length));
          positive.push_back(k[i] > 0.0);
        }
      }
    }
    for (GLenum primitive : {GLenum(GL_LINES), GLenum(GL_POINTS)}) {
      if (primitive == GL_POINTS && !fillLineCracks.getValue())
        break;
      glBegin(primitive);
      for (size_t i = 0; i < positive.size(); ++i) {
        glColor3f(positive[i] ? 1.0f : 0.0f, 0.0f, positive[i] ? 0.0f : 1.0f);
        glVertex3fv(ends[2 * i].getValue());
        glVertex3fv(ends[2 * i + 1].getValue());
      }
      glEnd();
    }
  });
}

void SoWingedEdge::depthPrePass(SoState *state, const WingedEdgeMesh &mesh)
{
  glDisable(GL_LIGHTING);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  drawFaces(state, mesh);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SoWingedEdge::sendLinesToState(SoState *state, const WingedEdgeMesh &mesh, bool tagged)
{
  // Copy the incoming line set first: when this node is traversed twice it
  // may be this node's own buffers.
  const SoCoordinateElement *coordinates = SoCoordinateElement::getInstance(state);
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  const int32_t numCoords = coordinates ? coordinates->getNum() : 0;
  const int32_t numIndices = lines && lines->indices ? lines->numIndices : 0;
  std::vector<SbVec3f> points;
  std::vector<int32_t> indices;
  points.reserve(size_t(numCoords) + meshVertexBuffer.size());
  indices.reserve(size_t(numIndices) + meshIndexBuffer.size());
  for (int32_t i = 0; i < numCoords; ++i)
    points.push_back(coordinates->get3(i));
  if (numIndices > 0)
    indices.assign(lines->indices, lines->indices + numIndices);

  if (meshPartGeneration != generation) {
    // Every counted edge becomes a two-point polyline; its ends are shared
    // between edges of one object.
    meshVertexBuffer.clear();
    meshIndexBuffer.clear();
    std::vector<int32_t> ids;
    for (const WingedEdgeObject &object : mesh.objects) {
      ids.assign(vertexTableSize(object), -1);
      for (const WEEdge &e : object.edges) {
        if ((tagged && e.flags == 0) || !inRange(e.vertex1->index, ids.size()) ||
            !inRange(e.vertex2->index, ids.size()))
          continue;
        for (const WEVertex *v : {e.vertex1, e.vertex2}) {
          int32_t &id = ids[size_t(v->index)];
          if (id < 0) {
            id = int32_t(meshVertexBuffer.size());
            meshVertexBuffer.push_back(v->position);
          }
          meshIndexBuffer.push_back(id);
        }
        meshIndexBuffer.push_back(-1);
      }
    }
    meshPartGeneration = generation;
  }

  points.insert(points.end(), meshVertexBuffer.begin(), meshVertexBuffer.end());
  for (int32_t index : meshIndexBuffer)
    indices.push_back(index < 0 ? index : index + numCoords);
  coordinateBuffer.swap(points);
  indexBuffer.swap(indices);
  SoCoordinateElement::set3(state, this, int32_t(coordinateBuffer.size()), coordinateBuffer.data());
  SoLineCoordinateIndexElement::set(state, this, int32_t(indexBuffer.size()), indexBuffer.data());
}

// ---------------------------------------------------------------------------
// Actions

void SoWingedEdge::GLRender(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  WingedEdgeMesh *mesh = getWingedEdge(state);
  if (!mesh)
    return;
  if (mesh->getModificationStamp() != lastStamp)
    invalidateVisualization();
  // The mesh is drawn (or sent) in every render traversal that reaches it.
  (void)shouldGLRender(action);
  listsOf(state);

  SoNormalElement::set(state, this, 0, nullptr);
  (void)SoMaterialBindingElement::get(state); // for render caches
  glPushAttrib(GL_HINT_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT |
               GL_LIGHTING_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
  const SbColor emissive = SoLazyElement::getEmissive(state);
  SoLazyElement::setColorMaterial(state, TRUE);
  glEnable(GL_DEPTH_TEST);
  if (!sendLines.getValue()) {
    if (antialiasing.getValue()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
      glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
      glEnable(GL_LINE_SMOOTH);
      glEnable(GL_POINT_SMOOTH);
    }
    glLineWidth(lineWidth.getValue());
    glPointSize(lineWidth.getValue());
  }

  const int mode = visualizationMode.getValue();
  if (mode != lastMode || sendLines.getValue() != lastSendLines ||
      hideBackfaces.getValue() != lastHideBackfaces)
    ++generation;
  lastMode = mode;
  lastSendLines = sendLines.getValue();
  lastHideBackfaces = hideBackfaces.getValue();

  auto faceLighting = [](GLenum face) {
    static const GLfloat specular[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    glColorMaterial(face, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glMaterialf(GL_FRONT, GL_SHININESS, 128.0f); // the largest exponent GL takes
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  };
  // The edges: sent down the coordinate path, or drawn with the line colour
  // as emissive colour (given back below).
  auto lines = [&](bool tagged) {
    if (sendLines.getValue()) {
      sendLinesToState(state, *mesh, tagged);
    } else {
      SoLazyElement::setEmissive(state, &lineColor);
      drawLines(state, *mesh, tagged);
    }
  };
  const bool hide = hideBackfaces.getValue();
  switch (mode) {
  case VIS_MODE_LINES:
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    if (hide)
      depthPrePass(state, *mesh);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(20.0f, 20.0f);
    lines(false);
    break;
  case VIS_MODE_FACES:
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_FLAT);
    faceLighting(GL_FRONT);
    drawFaces(state, *mesh);
    // later filled geometry stays behind lines drawn on these faces
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 2.0f);
    break;
  case VIS_MODE_COLORED_FACES:
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    faceLighting(GL_FRONT);
    drawColoredFaces(state, *mesh);
    break;
  case VIS_MODE_Z_BUFFER:
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glShadeModel(GL_FLAT);
    depthPrePass(state, *mesh);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 2.0f);
    break;
  case VIS_MODE_TAGGED_LINES:
    if (hide)
      depthPrePass(state, *mesh);
    lines(true);
    break;
  case VIS_MODE_THREE_COLORED_FACES:
    glShadeModel(GL_SMOOTH);
    faceLighting(GL_FRONT_AND_BACK);
    drawThreeColoredFaces(state, *mesh);
    break;
  case VIS_MODE_DIRECTION_LINES:
    if (hide)
      depthPrePass(state, *mesh);
    SoLazyElement::setEmissive(state, &lineColor);
    drawDirectionLines(state, *mesh);
    break;
  case VIS_MODE_SKELETON_LINES:
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    lines(false);
    glPopAttrib();
    break;
  default: // nothing drawn
    break;
  }
  glPopAttrib();
  // Shapes drawn after this node keep their own emissive colour instead of
  // glowing in the line colour.
  SoLazyElement::setEmissive(state, &emissive);
  lastStamp = mesh->getModificationStamp();
  inherited::GLRender(action);
}

void SoWingedEdge::computeBBox(SoAction *action, SbBox3f &box, SbVec3f &center)
{
  center.setValue(0, 0, 0);
  box.makeEmpty();
  const WingedEdgeMesh *mesh = getWingedEdge(action->getState());
  if (!mesh)
    return;
  for (const WingedEdgeObject &object : mesh->objects)
    for (const WEVertex &v : object.vertices)
      box.extendBy(v.position);
  if (!box.isEmpty())
    center = box.getCenter();
}

void SoWingedEdge::generatePrimitives(SoAction * /*action*/)
{
}

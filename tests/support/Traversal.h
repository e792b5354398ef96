#ifndef LUMIVAR_TESTS_TRAVERSAL_H
#define LUMIVAR_TESTS_TRAVERSAL_H

// Traversal harness without GL: a scene that starts with a known camera, a
// node that puts a hand-made stroke and/or line set into the state, and a
// probe that records what the state holds at its place.
//
//   lvtest::Scene scene(lvtest::CameraKind::Orthographic);
//   auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}}, {0, 1, -1});
//   scene.add(new lvtest::SetStroke)->setStroke(stroke.get());
//   lvtest::Probe *probe = scene.add(new lvtest::Probe);
//   scene.apply(lvtest::region(400, 300, 0, 0, 200, 100));  // probe->stroke ...
//
// With GL, render scene.root() through lvtest::GLContext::render instead;
// SetStroke and Probe work in the GL render action too.

#include <Lumivar/stroke/SoStroke.h>

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <functional>
#include <memory>
#include <vector>

class SoAction;
class SoCamera;
class SoSeparator;

namespace lvtest {

// Initialises Coin, the library and the harness node classes once.
void initTraversal();

// A viewport region inside a window: the window size is what pixel space
// is measured in, the viewport what the camera maps onto.
SbViewportRegion region(short windowWidth, short windowHeight, short viewportX, short viewportY,
                        short viewportWidth, short viewportHeight);

enum class CameraKind { Orthographic, Perspective };

// A root separator holding a camera at (0, 0, 5) looking down -z with near
// distance 1 and far distance 10 (orthographic: height 2; perspective:
// height angle 90 degrees), then the nodes added in order. The camera keeps
// its default viewport mapping, so the view volume widens with the
// viewport's aspect ratio.
class Scene {
public:
  explicit Scene(CameraKind kind);
  ~Scene();
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;

  SoSeparator *root() const { return root_; }
  SoCamera *camera() const { return camera_; }
  // Appends a node to the root and returns it.
  template <class Node>
  Node *add(Node *node)
  {
    addNode(node);
    return node;
  }
  // Applies an SoCallbackAction with the region to the root.
  void apply(const SbViewportRegion &region);

private:
  void addNode(SoNode *node);
  SoSeparator *root_;
  SoCamera *camera_;
};

// Runs fn with the state of an SoCallbackAction over a Scene of the camera
// kind, at the end of the scene (so projections use that camera).
void withState(CameraKind kind, const SbViewportRegion &region,
               const std::function<void(SoState *)> &fn);

// Sets its stroke, line set (coordinates + SoLineCoordinateIndexElement)
// and line parameters into the state in GL render, callback and
// bounding-box actions (in the last, none of the library's elements is
// enabled, so nothing is set).
class SetStroke : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SetStroke);

public:
  static void initClass(void);
  SetStroke(void);

  // The stroke is borrowed; null makes "no stroke" current.
  void setStroke(SoStroke *stroke);
  // Copied into the node.
  void setLines(const std::vector<SbVec3f> &coords, const std::vector<int32_t> &indices);
  // Copied into the node; set into SoLineParameterizationElement.
  void setParameters(const std::vector<SbVec2f> &parameters);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void getBoundingBox(SoGetBoundingBoxAction *action);

protected:
  virtual ~SetStroke();

private:
  bool hasStroke_ = false;
  SoStroke *stroke_ = nullptr;
  bool hasLines_ = false;
  std::vector<SbVec3f> coords_;
  std::vector<int32_t> indices_;
  bool hasParameters_ = false;
  std::vector<SbVec2f> parameters_;
};

// Records, at each visit (GL render, callback and bounding-box actions), the
// current stroke, line set, coordinates and line parameters, then calls
// onVisit.
class Probe : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(Probe);

public:
  static void initClass(void);
  Probe(void);

  // Runs while the action's state is current (projection checks and the
  // like); may be empty.
  std::function<void(SoAction *)> onVisit;

  int visits = 0;
  bool strokeEnabled = false;  // SoStrokeElement enabled in the action
  SoStroke *stroke = nullptr;
  bool linesEnabled = false;   // SoLineCoordinateIndexElement enabled
  std::vector<int32_t> indices;
  std::vector<SbVec3f> coords;  // all of SoCoordinateElement
  bool parametersEnabled = false;  // SoLineParameterizationElement enabled
  std::vector<SbVec2f> parameters;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void getBoundingBox(SoGetBoundingBoxAction *action);

protected:
  virtual ~Probe();
};

// A stroke filled as an edge generator fills one: the coordinates, then the
// index list with each entry's own position as source. It owns its
// attributes, so tests never touch the shared instances.
std::unique_ptr<SoStroke> makeStroke(const std::vector<SbVec3f> &coords,
                                     const std::vector<int32_t> &indices);

// Creates (or clears) the stroke's attribute of class A, stores the values
// as they are (no set1Value rules) and attaches it.
template <class A, class T>
A *attach(SoStroke &stroke, const std::vector<T> &values, SoState *state = nullptr)
{
  A *attribute = nullptr;
  stroke.getAttribute(attribute, state, true);
  attribute->values.setValues(0, static_cast<int>(values.size()), values.data());
  stroke.addAttribute(attribute);
  return attribute;
}

// The values of a multiple-value field, for comparisons.
template <class Field>
auto toVector(const Field &field)
{
  return std::vector<std::decay_t<decltype(field[0])>>(field.getValues(0),
                                                       field.getValues(0) + field.getNum());
}

} // namespace lvtest

#endif // LUMIVAR_TESTS_TRAVERSAL_H

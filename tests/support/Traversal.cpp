/*
 * Builds a Coin scene harness for tests that runs without GL. Scene owns a ref'd root separator
 * that starts with a fixed camera. SetStroke pushes a configured stroke, line set and parameters
 * into the traversal state, and Probe copies what the state holds at its position into public
 * fields before calling onVisit. Registering either node class enables the library's stroke,
 * line-index and parameterisation elements in the callback and GL render actions; that is what
 * lets those sets and getInstance calls reach the elements. The constructors and makeStroke all
 * call initTraversal, and the initClass guards return early after the first registration.
 */
#include "support/Traversal.h"

#include "support/GLFixture.h"

#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineParameterizationElement.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cmath>

namespace lvtest {

SO_NODE_SOURCE(SetStroke);
SO_NODE_SOURCE(Probe);

void initTraversal()
{
  initLibrary();
  // Registered by the nodes that use it, not by the library initialisation.
  SoLineParameterizationElement::initClass();
  SetStroke::initClass();
  Probe::initClass();
}

SbViewportRegion region(short windowWidth, short windowHeight, short viewportX, short viewportY,
                        short viewportWidth, short viewportHeight)
{
  SbViewportRegion result(windowWidth, windowHeight);
  // The origin and size are in pixels inside the window size given to the constructor: region(400,
  // 300, 0, 0, 200, 100) puts a 200x100 viewport at the origin of a 400x300 window.
  result.setViewportPixels(viewportX, viewportY, viewportWidth, viewportHeight);
  return result;
}

Scene::Scene(CameraKind kind)
{
  initTraversal();
  root_ = new SoSeparator;
  // The ref keeps the root alive for the Scene's lifetime, and the destructor's unref releases it;
  // a copy would unref the same root twice.
  root_->ref();
  if (kind == CameraKind::Orthographic) {
    SoOrthographicCamera *camera = new SoOrthographicCamera;
    camera->height = 2.0f;
    camera_ = camera;
  } else {
    SoPerspectiveCamera *camera = new SoPerspectiveCamera;
    camera->heightAngle = float(M_PI / 2.0);
    camera_ = camera;
  }
  // Looking down -z from z = 5 with near 1 and far 10 places the near plane at z = 4 and the far
  // plane at z = -5.
  camera_->position = SbVec3f(0.0f, 0.0f, 5.0f);
  camera_->nearDistance = 1.0f;
  camera_->farDistance = 10.0f;
  // The camera is the root's first child, so every node added later is traversed with its view
  // already set.
  root_->addChild(camera_);
}

Scene::~Scene()
{
  root_->unref();
}

void Scene::addNode(SoNode *node)
{
  root_->addChild(node);
}

void Scene::apply(const SbViewportRegion &region)
{
  // A fresh action per call, so no state carries over from one traversal to the next.
  SoCallbackAction action(region);
  action.apply(root_);
}

void withState(CameraKind kind, const SbViewportRegion &region,
               const std::function<void(SoState *)> &fn)
{
  Scene scene(kind);
  // The Probe is added last, so fn sees the state after the camera; fn is captured by reference,
  // and that is sound because it runs only during apply.
  scene.add(new Probe)->onVisit = [&](SoAction *action) { fn(action->getState()); };
  scene.apply(region);
}

namespace {

template <class Element>
void enableInRenderAndCallback()
{
  SO_ENABLE(SoCallbackAction, Element);
  SO_ENABLE(SoGLRenderAction, Element);
}

void enableHarnessElements()
{
  enableInRenderAndCallback<SoStrokeElement>();
  enableInRenderAndCallback<SoLineCoordinateIndexElement>();
  // SoLineParameterizationElement must be initialised before it is enabled; initTraversal does
  // that before it initialises these node classes.
  enableInRenderAndCallback<SoLineParameterizationElement>();
}

} // namespace

// Harness nodes: registered once, whoever asks first.
void SetStroke::initClass(void)
{
  // Makes repeated calls harmless, since initTraversal runs on every constructor and reaches this
  // each time.
  if (getClassTypeId() != SoType::badType())
    return;
  SO_NODE_INIT_CLASS(SetStroke, SoNode, "Node");
  enableHarnessElements();
}

SetStroke::SetStroke(void)
{
  // initTraversal comes first because SO_NODE_CONSTRUCTOR needs the class type registered.
  initTraversal();
  SO_NODE_CONSTRUCTOR(SetStroke);
}

SetStroke::~SetStroke()
{
}

void SetStroke::setStroke(SoStroke *stroke)
{
  // Tracked separately from stroke_ so that a null stroke is still set into the state.
  hasStroke_ = true;
  stroke_ = stroke;
}

void SetStroke::setLines(const std::vector<SbVec3f> &coords, const std::vector<int32_t> &indices)
{
  hasLines_ = true;
  coords_ = coords;
  indices_ = indices;
}

void SetStroke::setParameters(const std::vector<SbVec2f> &parameters)
{
  hasParameters_ = true;
  parameters_ = parameters;
}

void SetStroke::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // Each part is set only once its setter has been called, so unset parts keep whatever the state
  // held before this node.
  if (hasStroke_)
    SoStrokeElement::set(state, this, stroke_);
  if (hasLines_) {
    // Coordinates and indices are set together, so the index element refers to this node's
    // coordinates.
    SoCoordinateElement::set3(state, this, static_cast<int32_t>(coords_.size()), coords_.data());
    SoLineCoordinateIndexElement::set(state, this, static_cast<int32_t>(indices_.size()),
                                      indices_.data());
  }
  if (hasParameters_) {
    const int32_t count = static_cast<int32_t>(parameters_.size());
    SoLineParameterizationElement::set(state, this, count, parameters_.data());
  }
}

void SetStroke::GLRender(SoGLRenderAction *action) { doAction(action); }
void SetStroke::callback(SoCallbackAction *action) { doAction(action); }
void SetStroke::getBoundingBox(SoGetBoundingBoxAction *action) { doAction(action); }

void Probe::initClass(void)
{
  if (getClassTypeId() != SoType::badType())
    return;
  SO_NODE_INIT_CLASS(Probe, SoNode, "Node");
  enableHarnessElements();
}

Probe::Probe(void)
{
  initTraversal();
  SO_NODE_CONSTRUCTOR(Probe);
}

Probe::~Probe()
{
}

void Probe::doAction(SoAction *action)
{
  SoState *state = action->getState();
  ++visits;
  const SoStrokeElement *strokeElement = SoStrokeElement::getInstance(state);
  // A null instance is recorded as the element not being enabled in this action.
  strokeEnabled = strokeElement != nullptr;
  stroke = strokeElement ? strokeElement->stroke : nullptr;
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  linesEnabled = lines != nullptr;
  indices.clear();
  // Copied out so the values survive after the traversal pops the state.
  if (lines && lines->indices)
    indices.assign(lines->indices, lines->indices + lines->numIndices);
  coords.clear();
  // Checked first, so coords stays empty in any action that has not enabled the coordinate
  // element.
  if (state->isElementEnabled(SoCoordinateElement::getClassStackIndex())) {
    const SoCoordinateElement *coordinates = SoCoordinateElement::getInstance(state);
    for (int i = 0; i < coordinates->getNum(); ++i)
      coords.push_back(coordinates->get3(i));
  }
  const SoLineParameterizationElement *lineParameters =
      SoLineParameterizationElement::getInstance(state);
  parametersEnabled = lineParameters != nullptr;
  parameters.clear();
  if (lineParameters && lineParameters->parameters)
    parameters.assign(lineParameters->parameters,
                      lineParameters->parameters + lineParameters->numParameters);
  // Runs after every field is refreshed, so onVisit can read this visit's values.
  if (onVisit)
    onVisit(action);
}

void Probe::GLRender(SoGLRenderAction *action) { doAction(action); }
void Probe::callback(SoCallbackAction *action) { doAction(action); }
void Probe::getBoundingBox(SoGetBoundingBoxAction *action) { doAction(action); }

std::unique_ptr<SoStroke> makeStroke(const std::vector<SbVec3f> &coords,
                                     const std::vector<int32_t> &indices)
{
  initTraversal();
  std::unique_ptr<SoStroke> stroke(new SoStroke);
  stroke->ownsAttributes = true;
  for (const SbVec3f &coord : coords)
    stroke->addCoord(coord);
  for (size_t i = 0; i < indices.size(); ++i)
    stroke->addIndex(indices[i], static_cast<int32_t>(i), -2);
  return stroke;
}

} // namespace lvtest

/*
 * Holds what the image filter nodes share: field sensors that set `changed` when a watched image
 * field is edited, borrowed views onto field pixels, and writing results into output. A subclass
 * calls this GLRender first, which invalidates render caches, and then checks and resets `changed`
 * itself. doAction and callback go through lmv::nullAction. The sensors are owned in `sensors` and
 * must be freed by stopWatching before the fields they watch are destroyed.
 */
#include <Lumivar/effects/SoImageModifier.h>

#include <Lumivar/effects/NullAction.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <cstdio>

SO_NODE_SOURCE(SoImageModifier);

void SoImageModifier::initClass(void)
{
  SO_NODE_INIT_CLASS(SoImageModifier, SoNode, "Node");
}

// changed starts at 1, so the first render runs the filter even if no field has changed yet.
SoImageModifier::SoImageModifier(void) : changed(1)
{
  SO_NODE_CONSTRUCTOR(SoImageModifier);
  SO_NODE_ADD_FIELD(input, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(output, (SbVec2s(0, 0), 0, nullptr));
  watchField(&input);
}

SoImageModifier::~SoImageModifier()
{
  stopWatching();
}

void SoImageModifier::stopWatching(void)
{
  // Each sensor was created with new in watchField; deleting it also detaches it from its field.
  for (SoFieldSensor *sensor : sensors)
    delete sensor;
  // Clearing makes a second call harmless, since a subclass destructor and this class's destructor
  // both call stopWatching.
  sensors.clear();
}

void SoImageModifier::watchField(SoField *field)
{
  // Priority 0: the node is marked before anything renders it again.
  SoFieldSensor *sensor = new SoFieldSensor(inputChangedCB, this);
  sensor->setPriority(0);
  sensor->attach(field);
  sensors.push_back(sensor);
}

void SoImageModifier::inputChangedCB(void *data, SoSensor *)
{
  printf("modifier: input changed CB!\n");
  // The callback only sets the flag; the filtering waits for the next GLRender.
  static_cast<SoImageModifier *>(data)->changed = 1;
}

lmv::ImageView SoImageModifier::viewOf(const SoSFImage &image)
{
  lmv::ImageView view;
  SbVec2s size;
  int components = 0;
  // getValue returns the field's own buffer, so the view is good only until that field changes.
  view.bytes = image.getValue(size, components);
  view.width = size[0];
  view.height = size[1];
  view.components = components;
  return view;
}

void SoImageModifier::setOutput(const std::vector<uint8_t> &bytes)
{
  SbVec2s size;
  int components = 0;
  input.getValue(size, components);
  // Width and height come from input and the component count is forced to 3, so bytes must hold
  // width * height * 3 values; a 4 x 2 input needs 24.
  output.setValue(size, 3, bytes.data());
}

void SoImageModifier::reportUnusableImages(const char *reason) const
{
  SbVec2s size;
  int components = 0;
  input.getValue(size, components);
  printf("%s: %s (input %d x %d, %d components), output unchanged\n",
         getTypeId().getName().getString(), reason, size[0], size[1], components);
}

void SoImageModifier::doAction(SoAction *action)
{
  lmv::nullAction(action);
}

void SoImageModifier::callback(SoCallbackAction *action)
{
  lmv::nullAction(action);
}

void SoImageModifier::GLRender(SoGLRenderAction *action)
{
  // The filters read pixels produced in this frame; a cache must not
  // replay or skip them.
  SoCacheElement::invalidate(action->getState());
}

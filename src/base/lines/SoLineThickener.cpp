/*
 * Sets a per-vertex thickness on the current stroke, taken from SoStrokeElement, during GL render
 * and callback traversals. doAction walks the stroke's read list and writes one value per list
 * position into the stroke's SoGSThickness attribute, then adds that attribute to the stroke. The
 * width stays the same for the whole pass, except with DEPTH and a non-screen depth measure, where
 * it is recomputed at each vertex.
 */
#include <Lumivar/lines/SoLineThickener.h>

#include <Lumivar/lines/StrokeTextureSize.h>
#include <Lumivar/stroke/SoGSThickness.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

SO_NODE_SOURCE(SoLineThickener);

void SoLineThickener::initClass(void)
{
  // Registered under Node: the field data holds only the two own fields.
  SO_NODE_INIT_CLASS(SoLineThickener, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
}

SoLineThickener::SoLineThickener(void)
{
  SO_NODE_CONSTRUCTOR(SoLineThickener);
  SO_NODE_ADD_FIELD(amplitude, (1.0f));
  SO_NODE_ADD_FIELD(thickenMethod, (CONSTANT));
  SO_NODE_DEFINE_ENUM_VALUE(ThickenMethod, CONSTANT);
  SO_NODE_DEFINE_ENUM_VALUE(ThickenMethod, CONSTANT_TEXTURE_WIDTH);
  SO_NODE_DEFINE_ENUM_VALUE(ThickenMethod, CONSTANT_TEXTURE_HEIGHT);
  SO_NODE_DEFINE_ENUM_VALUE(ThickenMethod, DEPTH);
  SO_NODE_SET_SF_ENUM_TYPE(thickenMethod, ThickenMethod);
}

SoLineThickener::~SoLineThickener()
{
}

void SoLineThickener::GLRender(SoGLRenderAction *action)
{
  // Works on the stroke, which a render cache does not capture.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineThickener::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineThickener::doAction(SoAction *action)
{
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  // A stroke with fewer than two coordinates or read entries has no segment to thicken, so the
  // pass leaves it as it is.
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 2)
    return;

  const float base = amplitude.getValue();
  const int method = thickenMethod.getValue();
  float width = base;
  // Texture sizes are in texels, so amplitude 0.5 on a texture 256 wide gives a width of 128;
  // without a texture the size is (0, 0) and the width becomes 0.
  if (method == CONSTANT_TEXTURE_WIDTH)
    width = base * currentTextureSize(state)[0];
  else if (method == CONSTANT_TEXTURE_HEIGHT)
    width = base * currentTextureSize(state)[1];

  SoGSThickness *thickness = nullptr;
  stroke->getThicknessAttribute(thickness, state, true);
  const SoMFInt32 &read = stroke->readList();
  const int depthMeasure = modifyMethod.getValue();
  for (int32_t p = 0; p < read.getNum(); ++p) {
    const int32_t e = read[p];
    // Separator entries get -1 so that thickness positions stay aligned with read-list positions.
    if (e == -1) {
      thickness->setValue(p, -1.0f);
      continue;
    }
    // With SCREEN_BASED depth the width keeps the amplitude. Example: amplitude 2 at depth 4 gives
    // 0.5; a depth under 0.00001, including a negative one, gives 0 rather than a huge or negative
    // width.
    if (method == DEPTH && depthMeasure != SCREEN_BASED) {
      const SbVec3f point = stroke->getCoord(e);
      const float depth = depthMeasure == OBJECT_BASED ? eyeDepth(state, point)
                                                       : normalizedDepth(state, point);
      width = depth < 0.00001f ? 0.0f : base / depth;
    }
    thickness->setValue(p, width);
  }
  stroke->addAttribute(thickness);
}

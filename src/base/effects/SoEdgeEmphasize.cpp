/*
 * Renders the children as usual through the separator. When the outline width is positive, it
 * traverses them again in renderEmphasis, inside a pushed Coin state. That pass uses override
 * elements to force base-colour lighting, no texture, and the outline width and colour. Inside a
 * GL attribute push it also sets line polygon mode, front-face culling and line polygon offset.
 * Afterwards the lazy element is reset, so Coin's idea of the GL state matches GL again.
 */
#include <Lumivar/effects/SoEdgeEmphasize.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLLazyElement.h>
#include <Inventor/elements/SoGLLineWidthElement.h>
#include <Inventor/elements/SoGLTextureEnabledElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoTextureOverrideElement.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>

#include <GL/gl.h>

namespace lmv {

SO_NODE_SOURCE(SoEdgeEmphasize);

void SoEdgeEmphasize::initClass(void)
{
  SO_NODE_INIT_CLASS(SoEdgeEmphasize, SoSeparator, "Separator");
  SO_ENABLE(SoGLRenderAction, SoLazyElement);
  SO_ENABLE(SoGLRenderAction, SoGLLineWidthElement);
  SO_ENABLE(SoGLRenderAction, SoOverrideElement);
  SO_ENABLE(SoGLRenderAction, SoGLTextureEnabledElement);
  SO_ENABLE(SoGLRenderAction, SoTextureOverrideElement);
}

// Owned by the node and freed in the destructor; setDiffuse needs it to pack the outline colour.
SoEdgeEmphasize::SoEdgeEmphasize(void) : colorPacker(new SoColorPacker)
{
  SO_NODE_CONSTRUCTOR(SoEdgeEmphasize);
  SO_NODE_ADD_FIELD(outlineColor, (0.0f, 0.0f, 0.0f));
  SO_NODE_ADD_FIELD(outlineWidth, (1.5f));
  SO_NODE_ADD_FIELD(polygonOffsetFactor, (1.0f));
  SO_NODE_ADD_FIELD(polygonOffsetUnits, (-1.0f));
}

SoEdgeEmphasize::~SoEdgeEmphasize()
{
  delete colorPacker;
}

void SoEdgeEmphasize::GLRenderBelowPath(SoGLRenderAction *action)
{
  // With no children there is nothing to draw, so even the ordinary pass is skipped.
  if (getNumChildren() == 0)
    return;
  inherited::GLRenderBelowPath(action);
  // The comparison is negated so that a NaN width also skips the outline pass.
  if (!(outlineWidth.getValue() > 0.0f))
    return;
  SoState *state = action->getState();
  // The state push limits the overrides set in the second pass to that pass.
  state->push();
  renderEmphasis(action);
  state->pop();
  // The attribute pop gave GL back its lighting, colours and polygon state
  // behind Coin's back, which still holds what the pass sent: send all again.
  SoGLLazyElement::getInstance(state)->reset(state, SoLazyElement::ALL_MASK);
}

void SoEdgeEmphasize::renderEmphasis(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
  // With depth writes off, the lines test against the front faces of the first pass without
  // changing the depth buffer for later shapes.
  glDepthMask(GL_FALSE);

  SoLazyElement::setLightModel(state, SoLazyElement::BASE_COLOR);
  SoOverrideElement::setLightModelOverride(state, this, TRUE);
  SoGLTextureEnabledElement::set(state, this, FALSE);
  SoTextureOverrideElement::setImageOverride(state, TRUE);

  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Culling front faces leaves only back-face edges; GL_LEQUAL lets them pass at equal depth where
  // they meet front faces.
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_LINE);
  glPolygonOffset(polygonOffsetFactor.getValue(), polygonOffsetUnits.getValue());

  // An override already set further up wins over this node's width or colour; the node then leaves
  // that value in force.
  if (!outlineWidth.isIgnored() && !SoOverrideElement::getLineWidthOverride(state)) {
    SoLineWidthElement::set(state, this, outlineWidth.getValue());
    SoOverrideElement::setLineWidthOverride(state, this, TRUE);
  }
  if (!outlineColor.isIgnored() && !SoOverrideElement::getDiffuseColorOverride(state)) {
    SoLazyElement::setDiffuse(state, this, 1, &outlineColor.getValue(), colorPacker);
    SoOverrideElement::setDiffuseColorOverride(state, this, TRUE);
  }
  getChildren()->traverse(action);
  glPopAttrib();
}

} // namespace lmv

/*
 * Picks each output pixel from A or B by the input's brightness during GL render, through
 * lmv::selectByBrightness. An edit of input, A or B sets `changed`. The next render then
 * recombines once and clears the flag, even when the kernel refuses the images.
 */
#include <Lumivar/effects/SoImageSelector.h>

#include <Inventor/actions/SoGLRenderAction.h>

#include <cstdio>

SO_NODE_SOURCE(SoImageSelector);

void SoImageSelector::initClass(void)
{
  SO_NODE_INIT_CLASS(SoImageSelector, SoImageModifier, "ImageModifier");
}

SoImageSelector::SoImageSelector(void)
{
  SO_NODE_CONSTRUCTOR(SoImageSelector);
  SO_NODE_ADD_FIELD(A, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(B, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(threshold, (128));
  watchField(&A);
  watchField(&B);
}

SoImageSelector::~SoImageSelector()
{
  stopWatching();
}

void SoImageSelector::GLRender(SoGLRenderAction *action)
{
  inherited::GLRender(action);
  if (changed != 1)
    return;
  combineImages();
  changed = 0;
}

void SoImageSelector::combineImages(void)
{
  printf("combining image!!!\n");
  std::vector<uint8_t> bytes;
  if (!lmv::selectByBrightness(viewOf(input), viewOf(A), viewOf(B), threshold.getValue(), bytes)) {
    reportUnusableImages("input, A and B are not RGB images of one size");
    return;
  }
  setOutput(bytes);
}

/*
 * Applies one of three lmv filters from input to output during GL render, chosen by filterMethod.
 * As in the other modifiers, the work runs only after the base class's sensor has set `changed`,
 * and the flag is cleared afterwards whatever the result. Soften and darken build a new byte
 * vector and hand it to setOutput. Lighten instead makes output an RGB image of the input's size
 * and writes into its buffer in place.
 */
#include <Lumivar/effects/SoImageFilterer.h>

#include <Inventor/actions/SoGLRenderAction.h>

#include <cstdio>

SO_NODE_SOURCE(SoImageFilterer);

void SoImageFilterer::initClass(void)
{
  SO_NODE_INIT_CLASS(SoImageFilterer, SoImageModifier, "ImageModifier");
}

SoImageFilterer::SoImageFilterer(void)
{
  SO_NODE_CONSTRUCTOR(SoImageFilterer);
  SO_NODE_ADD_FIELD(filterMethod, (SOFTEN));
  SO_NODE_DEFINE_ENUM_VALUE(FilterMethod, SOFTEN);
  SO_NODE_DEFINE_ENUM_VALUE(FilterMethod, LIGHTEN);
  SO_NODE_DEFINE_ENUM_VALUE(FilterMethod, DARKEN);
  SO_NODE_SET_SF_ENUM_TYPE(filterMethod, FilterMethod);
}

SoImageFilterer::~SoImageFilterer()
{
}

void SoImageFilterer::GLRender(SoGLRenderAction *action)
{
  inherited::GLRender(action);
  if (changed != 1)
    return;
  // An unknown enum value does no work but still clears changed.
  switch (filterMethod.getValue()) {
  case SOFTEN:
    softenImage();
    break;
  case LIGHTEN:
    lightenImage();
    break;
  case DARKEN:
    darkenImage();
    break;
  default:
    break;
  }
  changed = 0;
}

void SoImageFilterer::softenImage(void)
{
  std::vector<uint8_t> bytes;
  if (!lmv::softenRgb(viewOf(input), bytes)) {
    reportUnusableImages("input is not an RGB image");
    return;
  }
  setOutput(bytes);
}

void SoImageFilterer::lightenImage(void)
{
  printf("lightening image!!!\n");
  const lmv::ImageView in = viewOf(input);
  if (!in.isRgb()) {
    reportUnusableImages("input is not an RGB image");
    return;
  }
  SbVec2s size;
  int components = 0;
  output.getValue(size, components);
  // In-place writing needs output to be RGB at the input's size first; a 640 x 480 x 3 input with
  // an empty output takes this branch.
  if (size[0] != in.width || size[1] != in.height || components != 3) {
    printf("resizing osize...");
    // Copying the input both sizes output and gives it starting bytes; the second check stops the
    // edit if the copy does not have that shape.
    output = input;
    output.getValue(size, components);
    if (size[0] != in.width || size[1] != in.height || components != 3) {
      printf("ERROR lightenImage osize != size!\n");
      return;
    }
  }
  // startEditing hands out the field's writable buffer; finishEditing must follow so that the
  // field reports the change.
  uint8_t *bytes = output.startEditing(size, components);
  lmv::lightenRgb(viewOf(input), bytes);
  output.finishEditing();
}

void SoImageFilterer::darkenImage(void)
{
  printf("darkening image!!!\n");
  std::vector<uint8_t> bytes;
  if (!lmv::darkenRgb(viewOf(input), bytes)) {
    reportUnusableImages("input is not an RGB image");
    return;
  }
  setOutput(bytes);
}

/*
 * Reports the texel size of the texture on unit 0, reading it from the GL element's SoGLImage when
 * the current element is the GL variant, and from the plain element otherwise.
 */
#include <Lumivar/lines/StrokeTextureSize.h>

#include <Inventor/SbImage.h>
#include <Inventor/elements/SoGLMultiTextureImageElement.h>
#include <Inventor/misc/SoGLImage.h>
#include <Inventor/misc/SoState.h>

SbVec2s currentTextureSize(SoState *state)
{
  const int stack = SoMultiTextureImageElement::getClassStackIndex();
  // If the element is not enabled in this action there is no texture state, so the result is (0,
  // 0).
  if (!state->isElementEnabled(stack))
    return SbVec2s(0, 0);
  SbVec2s size(0, 0);
  int components = 0;
  // In GL render the image lives in the GL element's SoGLImage.
  if (state->getConstElement(stack)->getTypeId().isDerivedFrom(
          SoGLMultiTextureImageElement::getClassTypeId())) {
    SoMultiTextureImageElement::Model model;
    SbColor blend;
    const SoGLImage *glImage = SoGLMultiTextureImageElement::get(state, 0, model, blend);
    const SbImage *image = glImage ? glImage->getImage() : nullptr;
    // With no GL image or no image data, the size stays (0, 0).
    if (image)
      image->getValue(size, components);
    return size;
  }
  SoMultiTextureImageElement::getImage(state, 0, size, components);
  return size;
}

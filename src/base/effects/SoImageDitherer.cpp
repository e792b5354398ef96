/*
 * Dithers input into output through lmv kernels during GL render, with random or matrix thresholds
 * chosen by ditherMethod. The base class render runs first. Then the `changed` flag, set by the
 * field sensors, lets each change of input or matrix dither only once. The flag is cleared even
 * when the kernel refuses the images, so a refused image is retried only after a watched field
 * changes again.
 */
#include <Lumivar/effects/SoImageDitherer.h>

#include <Inventor/actions/SoGLRenderAction.h>

#include <cstdio>
#include <cstdlib>

SO_NODE_SOURCE(SoImageDitherer);

void SoImageDitherer::initClass(void)
{
  SO_NODE_INIT_CLASS(SoImageDitherer, SoImageModifier, "ImageModifier");
}

SoImageDitherer::SoImageDitherer(void)
{
  SO_NODE_CONSTRUCTOR(SoImageDitherer);
  // The matrix starts empty: 0 x 0 with 0 components.
  SO_NODE_ADD_FIELD(ditherMatrix, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(ditherMethod, (RANDOM));
  SO_NODE_DEFINE_ENUM_VALUE(DitherMethod, RANDOM);
  SO_NODE_DEFINE_ENUM_VALUE(DitherMethod, DITHER_MATRIX);
  SO_NODE_SET_SF_ENUM_TYPE(ditherMethod, DitherMethod);
  // The base class watches input already; watching the matrix as well means a new matrix also sets
  // changed.
  watchField(&ditherMatrix);
}

SoImageDitherer::~SoImageDitherer()
{
  stopWatching();
}

void SoImageDitherer::GLRender(SoGLRenderAction *action)
{
  inherited::GLRender(action);
  // inputChangedCB sets changed to 1; any other value means nothing changed since the last run.
  if (changed != 1)
    return;
  if (ditherMethod.getValue() == DITHER_MATRIX)
    matrixDither();
  else if (ditherMethod.getValue() == RANDOM)
    randomDither();
  changed = 0;
}

void SoImageDitherer::randomDither(void)
{
  printf("random dithering image!!!\n");
  std::vector<uint8_t> bytes;
  if (!lmv::randomDitherRgb(viewOf(input), [] { return rand(); }, bytes)) {
    reportUnusableImages("input is not an RGB image");
    return;
  }
  setOutput(bytes);
}

void SoImageDitherer::matrixDither(void)
{
  printf("matrix dithering image!!!\n");
  const lmv::ImageView in = viewOf(input);
  const lmv::ImageView matrix = viewOf(ditherMatrix);
  // The size line is printed only for an RGB input with a non-empty matrix, the one case that
  // actually dithers rather than copies.
  if (in.isRgb() && !matrix.empty())
    printf("dither (%d,%d,%d)...", in.width, in.height, in.components);
  std::vector<uint8_t> bytes;
  if (!lmv::matrixDitherRgb(in, matrix, bytes)) {
    reportUnusableImages("input is not an RGB image");
    return;
  }
  setOutput(bytes);
  // An empty matrix means the output is a plain copy, so no size line is printed.
  if (!matrix.empty()) {
    SbVec2s size;
    int components = 0;
    output.getValue(size, components);
    printf("set output to %d,%d\n", size[0], size[1]);
  }
}

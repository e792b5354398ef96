/*
 * Textures input with ten tone images at every GL render through lmv::textureWithTones. tone()
 * maps an index from 0 to 9 onto the fields image0 to image9. The tones and refImage are watched,
 * but GLRender does not consult `changed` and recomputes every frame. The result is compared with
 * the current output and written only when it differs, so an unchanged frame causes no field
 * notification.
 */
#include <Lumivar/effects/SoImageIncrementalTexturer.h>

#include <Inventor/actions/SoGLRenderAction.h>

#include <cstdio>
#include <cstring>

SO_NODE_SOURCE(SoImageIncrementalTexturer);

void SoImageIncrementalTexturer::initClass(void)
{
  SO_NODE_INIT_CLASS(SoImageIncrementalTexturer, SoImageModifier, "ImageModifier");
}

SoImageIncrementalTexturer::SoImageIncrementalTexturer(void)
    : textureOffsetX(0), textureOffsetY(0)
{
  SO_NODE_CONSTRUCTOR(SoImageIncrementalTexturer);
  SO_NODE_ADD_FIELD(image0, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image1, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image2, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image3, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image4, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image5, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image6, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image7, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image8, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(image9, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(refImage, (SbVec2s(0, 0), 0, nullptr));
  for (int k = 0; k < lmv::kToneCount; ++k)
    watchField(tone(k));
  watchField(&refImage);
}

SoImageIncrementalTexturer::~SoImageIncrementalTexturer()
{
  stopWatching();
}

SoSFImage *SoImageIncrementalTexturer::tone(int k)
{
  // k must lie in [0, lmv::kToneCount); nothing checks it before indexing.
  SoSFImage *const tones[lmv::kToneCount] = {&image0, &image1, &image2, &image3, &image4,
                                             &image5, &image6, &image7, &image8, &image9};
  return tones[k];
}

void SoImageIncrementalTexturer::GLRender(SoGLRenderAction *action)
{
  inherited::GLRender(action);
  printf("ImageIncrementalTexturer BEGIN\n");
  textureImage();
  printf("ImageIncrementalTexturer END\n");
}

void SoImageIncrementalTexturer::textureImage(void)
{
  lmv::ImageView tones[lmv::kToneCount];
  // Each view borrows its field's pixels; nothing is copied.
  for (int k = 0; k < lmv::kToneCount; ++k)
    tones[k] = viewOf(*tone(k));
  const lmv::ImageView in = viewOf(input);
  std::vector<uint8_t> bytes;
  if (!lmv::textureWithTones(in, tones, viewOf(refImage), textureOffsetX, textureOffsetY,
                             bytes)) {
    // The reason depends on which image failed: if the input is RGB, the tones are the ones at
    // fault.
    reportUnusableImages(in.isRgb() ? "image0 .. image9 are not RGB images of one size"
                                    : "input is not an RGB image");
    return;
  }
  // Runs every frame: rewrite the output only when it changes, or every
  // render would schedule the next one.
  const lmv::ImageView old = viewOf(output);
  // The memcmp is reached only when the old output is RGB at the input's size, so both buffers
  // hold the same number of bytes; a 320 x 240 input compares 230400 bytes.
  if (old.isRgb() && old.sameSize(in) && memcmp(old.bytes, bytes.data(), bytes.size()) == 0)
    return;
  setOutput(bytes);
}

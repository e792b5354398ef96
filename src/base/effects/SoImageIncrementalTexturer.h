#ifndef LUMIVAR_EFFECTS_SOIMAGEINCREMENTALTEXTURER_H
#define LUMIVAR_EFFECTS_SOIMAGEINCREMENTALTEXTURER_H

#include <Lumivar/effects/SoImageModifier.h>

// Replaces the input's brightness by ten tiled tone textures, `image0`
// (darkest) to `image9` (brightest), blended between neighbouring tones;
// `refImage`, when it has the input's size, is added on top. Runs at every
// render. Does nothing until all ten tones are RGB images of one size.
class SoImageIncrementalTexturer : public SoImageModifier {
  typedef SoImageModifier inherited;
  SO_NODE_HEADER(SoImageIncrementalTexturer);

public:
  static void initClass(void);
  SoImageIncrementalTexturer(void);

  SoSFImage image0;
  SoSFImage image1;
  SoSFImage image2;
  SoSFImage image3;
  SoSFImage image4;
  SoSFImage image5;
  SoSFImage image6;
  SoSFImage image7;
  SoSFImage image8;
  SoSFImage image9;
  SoSFImage refImage;

  virtual void GLRender(SoGLRenderAction *action);

  // Sets `output` from the input and the tones; leaves it as it was when
  // the input is not RGB or the tones do not match.
  void textureImage(void);

protected:
  virtual ~SoImageIncrementalTexturer();

private:
  SoSFImage *tone(int k);

  // Where the tone tiles start; nothing changes them yet.
  int textureOffsetX;
  int textureOffsetY;
};

#endif // LUMIVAR_EFFECTS_SOIMAGEINCREMENTALTEXTURER_H

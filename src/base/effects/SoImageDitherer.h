#ifndef LUMIVAR_EFFECTS_SOIMAGEDITHERER_H
#define LUMIVAR_EFFECTS_SOIMAGEDITHERER_H

#include <Lumivar/effects/SoImageModifier.h>

#include <Inventor/fields/SoSFEnum.h>

// Dithers the input image to black and white, by random thresholds or by
// the tiled thresholds of `ditherMatrix` (one grey byte per matrix pixel).
// Reruns when `input` or `ditherMatrix` changes.
class SoImageDitherer : public SoImageModifier {
  typedef SoImageModifier inherited;
  SO_NODE_HEADER(SoImageDitherer);

public:
  static void initClass(void);
  SoImageDitherer(void);

  enum DitherMethod { RANDOM = 0, DITHER_MATRIX = 1 };

  SoSFImage ditherMatrix;
  SoSFEnum ditherMethod;

  virtual void GLRender(SoGLRenderAction *action);

  // Random thresholds drawn with rand(): srand() makes the result repeatable.
  void randomDither(void);
  // Tiled matrix thresholds; an empty matrix copies the input.
  void matrixDither(void);

protected:
  virtual ~SoImageDitherer();
};

#endif // LUMIVAR_EFFECTS_SOIMAGEDITHERER_H

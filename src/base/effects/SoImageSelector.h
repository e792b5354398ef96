#ifndef LUMIVAR_EFFECTS_SOIMAGESELECTOR_H
#define LUMIVAR_EFFECTS_SOIMAGESELECTOR_H

#include <Lumivar/effects/SoImageModifier.h>

#include <Inventor/fields/SoSFInt32.h>

// Chooses each output pixel from `A` where the input pixel is brighter than
// `threshold`, else from `B`. Reruns when `input`, `A` or `B` changes.
class SoImageSelector : public SoImageModifier {
  typedef SoImageModifier inherited;
  SO_NODE_HEADER(SoImageSelector);

public:
  static void initClass(void);
  SoImageSelector(void);

  SoSFImage A;
  SoSFImage B;
  SoSFInt32 threshold;

  virtual void GLRender(SoGLRenderAction *action);

  // Sets `output` from A and B by the input's brightness; leaves it as it
  // was unless input, A and B are RGB images of one size.
  void combineImages(void);

protected:
  virtual ~SoImageSelector();
};

#endif // LUMIVAR_EFFECTS_SOIMAGESELECTOR_H

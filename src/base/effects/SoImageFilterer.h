#ifndef LUMIVAR_EFFECTS_SOIMAGEFILTERER_H
#define LUMIVAR_EFFECTS_SOIMAGEFILTERER_H

#include <Lumivar/effects/SoImageModifier.h>

#include <Inventor/fields/SoSFEnum.h>

// Softens, lightens or darkens the input image into the output. Reruns
// when `input` changes; a new `filterMethod` alone takes effect with the
// next input.
class SoImageFilterer : public SoImageModifier {
  typedef SoImageModifier inherited;
  SO_NODE_HEADER(SoImageFilterer);

public:
  static void initClass(void);
  SoImageFilterer(void);

  enum FilterMethod { SOFTEN = 0, LIGHTEN = 1, DARKEN = 2 };

  SoSFEnum filterMethod;

  virtual void GLRender(SoGLRenderAction *action);

  // The three filters, each from `input` to `output`; an input that is not
  // RGB leaves `output` as it was. lightenImage edits `output` in place.
  void softenImage(void);
  void lightenImage(void);
  void darkenImage(void);

protected:
  virtual ~SoImageFilterer();
};

#endif // LUMIVAR_EFFECTS_SOIMAGEFILTERER_H

#ifndef LUMIVAR_STROKE_SOLINEPARAMETERIZATIONELEMENT_H
#define LUMIVAR_STROKE_SOLINEPARAMETERIZATIONELEMENT_H

#include <Inventor/SbLinear.h>
#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/elements/SoSubElement.h>

#include <cstdint>

// One parameter pair per point of the current line set. The array is
// borrowed from the node that sets it.
class SoLineParameterizationElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoLineParameterizationElement);

public:
  // Registers the class unless it is registered already: the node classes
  // that use it call this from their own initClass.
  static void initClass(void);
  virtual void init(SoState *state);

  // Does nothing when the element is not enabled in the action.
  static void set(SoState *state, SoNode *node, const int32_t &numParameters,
                  const SbVec2f *parameters);
  // The current element, or null when it is not enabled in the action.
  static const SoLineParameterizationElement *getInstance(SoState *state);

  const SbVec2f *parameters = nullptr;
  int16_t presetValue = 250;
  int32_t numParameters = 0;

protected:
  virtual ~SoLineParameterizationElement();
};

#endif // LUMIVAR_STROKE_SOLINEPARAMETERIZATIONELEMENT_H

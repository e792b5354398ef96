#ifndef LUMIVAR_STROKE_SOSTROKEELEMENT_H
#define LUMIVAR_STROKE_SOSTROKEELEMENT_H

#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/elements/SoSubElement.h>

class SoStroke;

// The current stroke. Borrowed: its owner (the shared stroke, a generator,
// an attribute filter's copy) keeps it alive for the traversal below the
// setting node; the element never deletes it.
class SoStrokeElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoStrokeElement);

public:
  static void initClass(void);
  virtual void init(SoState *state);

  // Makes the stroke's attributes follow its last pass (when pending), then
  // makes it current. Does nothing when the element is not enabled in the
  // action. A null stroke clears the current stroke.
  static void set(SoState *state, SoNode *node, SoStroke *stroke);
  // The current element, or null when it is not enabled in the action.
  static const SoStrokeElement *getInstance(SoState *state);
  // The current stroke, or null (none set, or not enabled).
  static SoStroke *get(SoState *state);

  SoStroke *stroke = nullptr;

protected:
  virtual ~SoStrokeElement();
};

#endif // LUMIVAR_STROKE_SOSTROKEELEMENT_H

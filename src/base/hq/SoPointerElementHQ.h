#ifndef LUMIVAR_HQ_SOPOINTERELEMENTHQ_H
#define LUMIVAR_HQ_SOPOINTERELEMENTHQ_H

#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/elements/SoSubElement.h>
#include <Inventor/misc/SoState.h>

// Shared base of the HQ elements that carry one data object (half-edge
// model, curvature, direction field, line settings, merged lines). The
// object is borrowed: the node that sets it owns it and keeps it alive while
// it is published.
//
// Derived is the registered element class (CRTP: its own stack index),
// registered directly under SoReplacedElement, for example
//   class SoHeModelElementHQ : public SoPointerElementHQ<SoHeModelElementHQ, SbHeModelHQ>
// T may be an incomplete type.
template <class Derived, class T>
class SoPointerElementHQ : public SoReplacedElement {
  typedef SoReplacedElement inherited;

public:
  typedef T ObjectType;

  virtual void init(SoState *state)
  {
    inherited::init(state);
    pointer = nullptr;
  }

  // Publishes object (null allowed) for the nodes after `node`. Does
  // nothing where the element is not enabled in the action.
  static void set(SoState *state, SoNode *node, T *object)
  {
    const int index = Derived::getClassStackIndex();
    if (!state->isElementEnabled(index))
      return;
    SoPointerElementHQ *element = static_cast<SoPointerElementHQ *>(getElement(state, index, node));
    if (element)
      element->pointer = object;
  }

  // The current object, or null when nothing was set above or the element
  // is not enabled in the action.
  static T *get(SoState *state)
  {
    const int index = Derived::getClassStackIndex();
    if (!state->isElementEnabled(index))
      return nullptr;
    const SoPointerElementHQ *element =
        static_cast<const SoPointerElementHQ *>(getConstElement(state, index));
    return element ? element->pointer : nullptr;
  }

  T *pointer = nullptr;

protected:
  virtual ~SoPointerElementHQ() {}
};

#endif // LUMIVAR_HQ_SOPOINTERELEMENTHQ_H

#ifndef LUMIVAR_HQ_SOLISTELEMENTHQ_H
#define LUMIVAR_HQ_SOLISTELEMENTHQ_H

#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/elements/SoSubElement.h>
#include <Inventor/misc/SoState.h>

#include <cstdint>

// Shared base of the HQ per-line-vertex list elements: a counted array of
// values, one per non-negative entry of the current line-coordinate-index
// list, in list order. The array is borrowed: the node that sets it keeps it
// alive and unchanged for the traversal below it.
//
// Derived is the registered element class (CRTP: its own stack index),
// registered directly under SoReplacedElement, for example
//   class SoLineThicknessElement : public SoListElementHQ<SoLineThicknessElement, float>
template <class Derived, class T>
class SoListElementHQ : public SoReplacedElement {
  typedef SoReplacedElement inherited;

public:
  typedef T ValueType;

  virtual void init(SoState *state)
  {
    inherited::init(state);
    count = 0;
    values = nullptr;
  }

  // Publishes the list for the nodes after `node`; nothing is copied. Does
  // nothing where the element is not enabled in the action.
  static void set(SoState *state, SoNode *node, int32_t count, const T *values)
  {
    const int index = Derived::getClassStackIndex();
    if (!state->isElementEnabled(index))
      return;
    SoListElementHQ *element = static_cast<SoListElementHQ *>(getElement(state, index, node));
    if (!element)
      return;
    // A list without values, or a negative count, reads as no list.
    const bool present = values && count > 0;
    element->count = present ? count : 0;
    element->values = present ? values : nullptr;
  }

  // The current list: count 0 and null values when nothing was set above or
  // the element is not enabled in the action.
  static void get(SoState *state, int32_t &count, const T *&values)
  {
    count = 0;
    values = nullptr;
    const int index = Derived::getClassStackIndex();
    if (!state->isElementEnabled(index))
      return;
    const SoListElementHQ *element =
        static_cast<const SoListElementHQ *>(getConstElement(state, index));
    if (!element)
      return;
    count = element->count;
    values = element->values;
  }

  int32_t count = 0;
  const T *values = nullptr;

protected:
  virtual ~SoListElementHQ() {}
};

#endif // LUMIVAR_HQ_SOLISTELEMENTHQ_H

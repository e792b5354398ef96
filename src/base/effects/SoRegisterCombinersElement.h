#ifndef LUMIVAR_EFFECTS_SOREGISTERCOMBINERSELEMENT_H
#define LUMIVAR_EFFECTS_SOREGISTERCOMBINERSELEMENT_H

#include <Inventor/elements/SoReplacedElement.h>

// The display list of the shading setup in force (0: none). Setting it
// calls the list and switches register combiners on; when a separator pops,
// the outer setup is restored or the combiners are switched off.
class SoRegisterCombinersElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoRegisterCombinersElement);

public:
  static void initClass(void);

  virtual void init(SoState *state);
  virtual void pop(SoState *state, const SoElement *prevTopElement);

  // Makes `list` the current setup for the nodes after `node` and sends it.
  static void set(SoState *state, SoNode *node, int list);
  // The current list, 0 where none is set or the element is not enabled.
  static int get(SoState *state);

  // Calls the list and enables the combiners; sends nothing for list 0.
  void send(void) const;

protected:
  virtual ~SoRegisterCombinersElement();

  int list;
};

#endif // LUMIVAR_EFFECTS_SOREGISTERCOMBINERSELEMENT_H

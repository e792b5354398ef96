#ifndef LUMIVAR_EFFECTS_SONVGLVERTEXPROGRAMELEMENT_H
#define LUMIVAR_EFFECTS_SONVGLVERTEXPROGRAMELEMENT_H

#include <Inventor/elements/SoReplacedElement.h>

namespace lmv {

// The display list of a vertex program for the geometry that follows
// (0: none). Render caches match on the list. Nothing in the library sets
// it yet: SoNvVertexProgramNode only enables it.
class SoNvGLVertexProgramElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoNvGLVertexProgramElement);

public:
  static void initClass(void);

  virtual void init(SoState *state);
  virtual void print(FILE *file) const;
  // The same element type holding the same list.
  virtual SbBool matches(const SoElement *element) const;
  virtual SoElement *copyMatchInfo(void) const;

  int getList(void) const { return list; }

protected:
  virtual ~SoNvGLVertexProgramElement();

  int list;
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SONVGLVERTEXPROGRAMELEMENT_H

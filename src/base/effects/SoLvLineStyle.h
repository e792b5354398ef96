#ifndef LUMIVAR_EFFECTS_SOLVLINESTYLE_H
#define LUMIVAR_EFFECTS_SOLVLINESTYLE_H

#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// A node without fields or behaviour, usable as a marker in scene graphs.
class SoLvLineStyle : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoLvLineStyle);

public:
  static void initClass(void);
  SoLvLineStyle(void);

protected:
  virtual ~SoLvLineStyle();
};

#endif // LUMIVAR_EFFECTS_SOLVLINESTYLE_H

#ifndef LUMIVAR_EFFECTS_SONVVERTEXPROGRAMNODE_H
#define LUMIVAR_EFFECTS_SONVVERTEXPROGRAMNODE_H

#include <Inventor/nodes/SoSeparator.h>

namespace lmv {

// A separator that enables the vertex-program element for its children, so
// that a vertex program set below it ends with the separator.
class SoNvVertexProgramNode : public SoSeparator {
  typedef SoSeparator inherited;
  SO_NODE_HEADER(SoNvVertexProgramNode);

public:
  static void initClass(void);
  SoNvVertexProgramNode(void);

protected:
  virtual ~SoNvVertexProgramNode();
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SONVVERTEXPROGRAMNODE_H

/*
 * Checks that the library can be included, initialised and linked from outside: after both init
 * calls it builds a scene with a winged-edge generator and a line output looked up by type name,
 * adds one stroke coordinate, and exits 0 only if both children and the coordinate are present.
 */
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Lumivar/Lumivar.h>
#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/stroke/SoStroke.h>

#include <cstdio>

int main()
{
  SoDB::init();
  Lumivar::init();
  SoSeparator *root = new SoSeparator;
  root->ref();
  root->addChild(new SoGenerateWingedEdge);
  root->addChild(static_cast<SoNode *>(SoType::fromName("SoLineOutput").createInstance()));
  SoStroke stroke;
  stroke.addCoord(SbVec3f(0, 0, 0));
  const bool ok = root->getNumChildren() == 2 && stroke.numCoords == 1;
  root->unref();
  std::printf(ok ? "Lumivar initialised\n" : "Lumivar nodes missing\n");
  return ok ? 0 : 1;
}

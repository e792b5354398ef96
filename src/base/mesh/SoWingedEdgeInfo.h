#ifndef LUMIVAR_MESH_SOWINGEDEDGEINFO_H
#define LUMIVAR_MESH_SOWINGEDEDGEINFO_H

#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSubNode.h>

// Publishes the totals of the current mesh (SoWingedEdgeElement) in its
// fields during GL rendering, for applications that watch them with
// sensors; all 0 without a mesh. Draws nothing. A field is written only
// when its value changes, so watching viewers do not redraw for nothing.
class SoWingedEdgeInfo : public SoShape {
  typedef SoShape inherited;
  SO_NODE_HEADER(SoWingedEdgeInfo);

public:
  static void initClass(void);
  SoWingedEdgeInfo(void);

  SoSFInt32 faceNum;
  SoSFInt32 objectNum;
  SoSFInt32 edgeNum;
  SoSFInt32 vertexNum;

  virtual void GLRender(SoGLRenderAction *action);

protected:
  virtual ~SoWingedEdgeInfo();
  virtual void computeBBox(SoAction *action, SbBox3f &box, SbVec3f &center);
  virtual void generatePrimitives(SoAction *action);

private:
  int lastStamp; // stamp of the mesh whose totals the fields hold, or -1
};

#endif // LUMIVAR_MESH_SOWINGEDEDGEINFO_H

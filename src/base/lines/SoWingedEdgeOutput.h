#ifndef LUMIVAR_LINES_SOWINGEDEDGEOUTPUT_H
#define LUMIVAR_LINES_SOWINGEDEDGEOUTPUT_H

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFTrigger.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <iosfwd>

class SoFieldSensor;
class SoSensor;
class WingedEdgeMesh;

// Writes the current winged-edge mesh (SoWingedEdgeElement) to a VRML 2.0 or
// Inventor 2.1 text file when `write` is touched. Traversals only remember
// the mesh; the file is written from the sensor on `write`, with the mesh of
// the latest traversal, provided that mesh still exists. Each object becomes
// one named group: white material, vertex positions and normals, its faces.
class SoWingedEdgeOutput : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoWingedEdgeOutput);

public:
  static void initClass(void);
  SoWingedEdgeOutput(void);

  enum SoWingedEdgeOutput_OutputMode {
    IVFile = 0,
    VRMLFile = 1
  };

  SoSFString filename;  // empty: "output.wrl"
  SoSFTrigger write;
  SoSFEnum writeMode;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // Set the format, then touch `write`.
  void writeVRML(void);
  void writeIV(void);

  // The two formats, numbers in the C locale. The mesh must be renumbered.
  // VRML writes each face as one polygon; Inventor as a fan of triangles
  // (strips of three).
  static void writeVRMLFile(const WingedEdgeMesh &mesh, std::ostream &out);
  static void writeIVFile(const WingedEdgeMesh &mesh, std::ostream &out);

protected:
  virtual ~SoWingedEdgeOutput();

private:
  static void writeCB(void *data, SoSensor *sensor);

  // Not owned: checked against the live meshes before use.
  WingedEdgeMesh *mesh = nullptr;
  int meshStamp = -1;
  SoFieldSensor *writeSensor;
};

#endif // LUMIVAR_LINES_SOWINGEDEDGEOUTPUT_H

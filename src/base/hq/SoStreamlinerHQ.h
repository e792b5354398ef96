#ifndef LUMIVAR_HQ_SOSTREAMLINERHQ_H
#define LUMIVAR_HQ_SOSTREAMLINERHQ_H

#include <Lumivar/hq/StreamlineTracerHQ.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class SbFlowFieldHQ;
class SbHeModelHQ;

// Hatches the current half-edge model with evenly spaced streamlines of the
// current direction field and publishes them as the current line set
// (SoCoordinateElement, SoLineCoordinateIndexElement) with, per line
// vertex, its model triangle (SoLineTriangleElementHQ) and its taper
// (SoLineTaperElementHQ). Lengths are fractions of the model's largest
// bounding-box extent, angles in degrees. Works in GL render only; the
// lines are recomputed when the model, the field or a field value of this
// node changes.
class SoStreamlinerHQ : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoStreamlinerHQ);

public:
  static void initClass(void);
  SoStreamlinerHQ(void);

  enum TaperMethod {
    TM_NONE = StreamlineTracerHQ::TM_NONE,
    TM_SPHERE = StreamlineTracerHQ::TM_SPHERE,
    TM_PLANE = StreamlineTracerHQ::TM_PLANE,
    TM_PLANE_AVG = StreamlineTracerHQ::TM_PLANE_AVG
  };

  SoSFBool doComputation;    // FALSE: the node does nothing
  SoSFFloat seperationDist;  // distance between lines
  SoSFFloat probeDist;       // distance of side seeds and taper neighbours
  SoSFFloat sharpEdge;       // dihedral angle at or below which lines stop; <= 0: none
  SoSFFloat maxBend;         // largest total bend of a line; <= 1e-6: no limit
  SoSFFloat minLength;       // shortest line kept; <= 1e-6: any
  SoSFFloat maxLength;       // longest line; <= 1e-6: no limit
  SoSFFloat stepSize;        // tracing step, at most the model; <= 1e-6: a quarter of the separation
  SoSFEnum taperMethod;

  typedef StreamlineTracerHQ::Seed Seed;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);

  // Recomputes the lines for the model and field when they, or this
  // node's values, differ from the last computation. FALSE (outputs kept
  // as they are) when the field was not built for this model or misses
  // vertices. Needs no GL context.
  SbBool computeLines(const SbHeModelHQ &model, const SbFlowFieldHQ &field);
  // The same with a direction per vertex id in place of a field (always
  // recomputes).
  void computeLines(const SbHeModelHQ &model, const std::vector<SbVec3f> &flow);
  void clearOutput(void);

  // Results of the last computation.
  const StreamlineTracerHQ &lines(void) const { return tracer; }
  int getLineCount(void) const { return tracer.lineCount; }
  int getSegmentCount(void) const { return tracer.segmentCount; }

protected:
  virtual ~SoStreamlinerHQ();

private:
  // The fields' values; a non-finite one reads as the field's default
  // (with one console line until it is finite again).
  StreamlineTracerHQ::Settings currentSettings(void);

  StreamlineTracerHQ tracer;
  SbBool computed;
  const SbHeModelHQ *currentModel;
  const SbFlowFieldHQ *currentField;
  int modelStamp;
  int fieldStamp;
  StreamlineTracerHQ::Settings lastSettings;
  unsigned reportedNonFinite; // one bit per float field
  std::vector<SbVec3f> flow; // the field's directions, by vertex id
};

#endif // LUMIVAR_HQ_SOSTREAMLINERHQ_H

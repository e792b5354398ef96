#ifndef LUMIVAR_HQ_SOLINEMERGERHQ_H
#define LUMIVAR_HQ_SOLINEMERGERHQ_H

#include <Lumivar/hq/SbMergedLinesHQ.h>

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

#include <memory>

// Collects HQ line sets (points, line indices, thickness and density):
// LM_STORE puts the current lines into a new record and empties the line
// set, LM_MERGE appends the current lines to the record and empties the
// line set, LM_RESTORE makes all collected lines the current line set. The
// record travels in SoLineMergerElementHQ. Does not traverse its children
// in GL render and callback actions.
class SoLineMergerHQ : public SoGroup {
  typedef SoGroup inherited;
  SO_NODE_HEADER(SoLineMergerHQ);

public:
  static void initClass(void);
  SoLineMergerHQ(void);

  enum Method { LM_STORE = 1, LM_MERGE = 2, LM_RESTORE = 3 };

  SoSFEnum method;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineMergerHQ();

private:
  void emptyLines(SoState *state);

  // The record this node's last LM_STORE visit built; replaced on the next
  // one, so memory does not grow from frame to frame.
  std::unique_ptr<SbMergedLinesHQ> stored;
  // LM_RESTORE hands out a copy: a later merge into the record may move
  // its arrays while elements set here are still current above it.
  SbMergedLinesHQ restored;
};

#endif // LUMIVAR_HQ_SOLINEMERGERHQ_H

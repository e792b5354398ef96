#ifndef LUMIVAR_HQ_SOLINESETTINGSHQ_H
#define LUMIVAR_HQ_SOLINESETTINGSHQ_H

#include <Lumivar/hq/SbLineSettingsHQ.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Publishes the drawing settings of the HQ line display and outputs (line
// widths in true pixels, merge tolerance, dot spacing range in dot radii)
// with the coverage table, through SoLineSettingsElementHQ. Distances
// outside 0 .. SbLineSettingsHQ::kMaxDistance and widths outside 0 ..
// SbLineSettingsHQ::kMaxWidth are clamped, with one line on standard output
// for each pair of such distances and each such width.
class SoLineSettingsHQ : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoLineSettingsHQ);

public:
  static void initClass(void);
  SoLineSettingsHQ(void);

  SoSFBool rebalance;
  SoSFFloat lineWidth;
  SoSFFloat tolerance;
  SoSFFloat maxWidth;
  SoSFFloat minDistance;
  SoSFFloat maxDistance;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineSettingsHQ();

private:
  // Built once with 40 intervals; the fields are copied in on each visit.
  SbLineSettingsHQ settings;
  // The last out-of-range distances and widths reported, so each is
  // reported once.
  float reportedMin = 2.0f;
  float reportedMax = 100.0f;
  float reportedLineWidth = 4.0f;
  float reportedMaxWidth = 4.0f;
};

#endif // LUMIVAR_HQ_SOLINESETTINGSHQ_H

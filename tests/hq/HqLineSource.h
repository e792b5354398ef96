#ifndef LUMIVAR_TESTS_HQ_HQLINESOURCE_H
#define LUMIVAR_TESTS_HQ_HQLINESOURCE_H

// Test harness: a recording HQ output, and a node that puts a hand-made HQ line set into the state
// (coordinates, line indices, thickness and density lists, line settings)
// in GL render and callback traversals.

#include <Lumivar/hq/LineClipHQ.h>
#include <Lumivar/hq/SbLineSettingsHQ.h>
#include <Lumivar/hq/SoLineOutputHQ.h>

#include <Inventor/SbLinear.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <memory>
#include <vector>

namespace hqtest {

class HqLineSource : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(HqLineSource);

public:
  static void initClass(void);
  HqLineSource(void);

  std::vector<SbVec3f> coords;
  std::vector<int32_t> indices;
  std::vector<float> thickness; // empty: no list
  std::vector<float> density;   // empty: no list
  // Null: no settings in the state.
  std::unique_ptr<SbLineSettingsHQ> settings;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~HqLineSource();
};

// An HQ output that records its output calls.
class RecordingOutputHQ : public SoLineOutputHQ {
  typedef SoLineOutputHQ inherited;
  SO_NODE_HEADER(RecordingOutputHQ);

public:
  static void initClass(void);
  RecordingOutputHQ(void);

  struct Outline {
    int arcs = 0;
    int lines = 0;
    std::vector<SbVec2f> arcCentres;
    std::vector<float> radii;
  };
  std::vector<SbVec2s> pages;
  int ends = 0;
  std::vector<Outline> outlines;
  std::vector<SbVec2f> dots;
  std::vector<float> dotRadii;

  // Keep only the counts of pieces and dots (for timing large scenes).
  bool countOnly = false;

  void outputContours() override;
  void outputDot(const SbVec2f &centre, float radius) override;
  void beginPage(short w, short h) override { pages.emplace_back(w, h); }
  // The point on a..b under the fraction s of their screen segment, by
  // the transform of the last traversal.
  SbVec3f pointAtScreenFraction(const SbVec3f &a, const SbVec3f &b, float s) const
  {
    return LineClipHQ::pointAtScreenFraction(transform, a, b, s);
  }
  void endPage(void) override { ++ends; }

protected:
  ~RecordingOutputHQ() override {}
};


// The library, the harness classes and the HQ line source, once.
void initHqTests();

// Settings as the settings node hands them out with its defaults (line
// width 4, tolerance 2, maxWidth 4, dot distances 2 .. 100).
std::unique_ptr<SbLineSettingsHQ> defaultSettings();

} // namespace hqtest

#endif

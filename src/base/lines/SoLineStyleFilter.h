#ifndef LUMIVAR_LINES_SOLINESTYLEFILTER_H
#define LUMIVAR_LINES_SOLINESTYLEFILTER_H

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoSeparator.h>

#include <vector>

class SoStroke;

// A separator whose children see a private copy of the current stroke, cut
// down to the vertices whose attributes pass the enabled tests (edge kind,
// object id, visibility, dash number). The upstream stroke stays untouched
// and is current again after the filter. Without children or without a
// stroke of at least two coordinates and three list positions the children
// are not traversed.
class SoLineStyleFilter : public SoSeparator {
  typedef SoSeparator inherited;
  SO_NODE_HEADER(SoLineStyleFilter);

public:
  static void initClass(void);
  SoLineStyleFilter(void);

  SoSFBool mColorStroke;
  SoSFBool mDashedStroke;
  SoSFBool mEdgeIDStroke;
  SoSFBool mNormalStroke;
  SoSFBool mObjectIDStroke;
  SoSFBool mOrientationStroke;
  SoSFBool mTexParameterStroke;
  SoSFBool mThicknessStroke;
  SoSFBool mVisibilityStroke;

  SoSFVec3f mColorVal;
  SoSFInt32 mDashedVal;
  SoSFInt32 mEdgeIDVal;
  SoSFVec3f mNormalVal;
  SoSFInt32 mObjectIDVal;
  SoSFVec2f mOrientationVal;
  SoSFFloat mTexParameterVal;
  SoSFFloat mThicknessVal;
  SoSFBool mVisibilityVal;

  // Operators: SoGStroke::gOperation_ values.
  SoSFEnum mColorStrOp;
  SoSFEnum mEdgeIDStrOp;
  SoSFEnum mDashedStrOp;
  SoSFEnum mNormalStrOp;
  SoSFEnum mObjectIDStrOp;
  SoSFEnum mOrientationStrOp;
  SoSFEnum mTexParameterStrOp;
  SoSFEnum mThicknessStrOp;
  SoSFEnum mVisibilityStrOp;

  // The attribute tests a filter can run (colour, normal, orientation and
  // thickness have fields but no test).
  enum AttributeTest {
    EDGE_ID_TEST,
    OBJECT_ID_TEST,
    VISIBILITY_TEST,
    DASHED_TEST,
    TEX_PARAMETER_TEST
  };
  typedef std::vector<AttributeTest> TestOrder;
  // The order doAction runs the enabled tests in: edge kind, object id,
  // visibility, dash number, texture parameter.
  static const TestOrder &testOrder(void);
  // The order of the older demo builds: dash number, edge kind, texture
  // parameter, visibility; no object-id test. Kept as data so that a build
  // can choose it.
  static const TestOrder &olderTestOrder(void);

  // Runs the tests of `order` that are enabled on the stroke, each on the
  // stroke's first attribute of its class (a missing attribute skips the
  // test), with the test's operator and value fields.
  void filterStroke(SoStroke *stroke, const TestOrder &order);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void GLRenderBelowPath(SoGLRenderAction *action);

protected:
  virtual ~SoLineStyleFilter();

private:
  // The copy handed to the children; replaced on every traversal.
  SoStroke *strokeCopy;
};

#endif // LUMIVAR_LINES_SOLINESTYLEFILTER_H

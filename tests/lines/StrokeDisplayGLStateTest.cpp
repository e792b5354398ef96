// What the stroke display nodes (and the hidden-line remover, which reads
// depth) leave in GL for the shapes after them, in this frame and the
// next: nothing but what they set on purpose.

#include "support/GLStateWatch.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSThickness.h>

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A polyline across the lower half, in three segments.
std::unique_ptr<SoStroke> lowerStroke()
{
  return lvtest::makeStroke(
      {{-0.8f, -0.5f, 0}, {-0.2f, -0.6f, 0}, {0.3f, -0.4f, 0}, {0.8f, -0.5f, 0}}, {0, 1, 2, 3, -1});
}

// The attributes SoLineShape draws from: with `bands`, thickness 10 across
// the line and normals facing the viewer (else plain lines); `textured`
// adds texture parameters.
std::unique_ptr<SoStroke> bandStroke(bool bands, bool textured)
{
  auto stroke = lowerStroke();
  const size_t n = 5;
  lvtest::attach<SoGSOrientation>(*stroke, bands ? std::vector<SbVec2f>(n, SbVec2f(1, 0))
                                                 : std::vector<SbVec2f>{});
  lvtest::attach<SoGSThickness>(*stroke,
                                bands ? std::vector<float>(n, 10.0f) : std::vector<float>{});
  lvtest::attach<SoGSTexParameter>(*stroke, textured ? std::vector<float>{0, 0.3f, 0.6f, 1, -1}
                                                     : std::vector<float>{});
  lvtest::attach<SoGSNormal>(*stroke, bands ? std::vector<SbVec3f>(n, SbVec3f(0, 0, 1))
                                            : std::vector<SbVec3f>{});
  return stroke;
}

// A striped texture, modulating (the line shape then blends).
SoTexture2 *stripes()
{
  unsigned char texels[8 * 4] = {};
  for (int i = 0; i < 8; ++i) {
    texels[4 * i + (i % 2 ? 0 : 2)] = 255;
    texels[4 * i + 3] = 255;
  }
  SoTexture2 *texture = new SoTexture2;
  texture->image.setValue(SbVec2s(8, 1), 4, texels);
  texture->model = SoTexture2::MODULATE;
  return texture;
}

// The stroke in the state, then the node under test, in a separator of
// their own (so that Coin's elements end there and only GL could leak).
void strokeThen(lvtest::LitNeighbours &scene, bool withNode, SoStroke *stroke, SoNode *node,
                SoNode *before = nullptr)
{
  node->ref();
  SoSeparator *group = scene.add(new SoSeparator);
  if (before)
    group->addChild(before);
  lvtest::SetStroke *set = new lvtest::SetStroke;
  set->setStroke(stroke);
  group->addChild(set);
  if (withNode) {
    group->addChild(node);
    scene.watch.surround(group, node);
  }
  node->unref();
}

class StrokeDisplayGLState : public ::testing::Test {
protected:
  void TearDown() override
  {
    SoLineShape::showLineStrips = 0;
    ::testing::Test::TearDown();
  }
  std::vector<std::unique_ptr<SoStroke>> strokes;
  SoStroke *keep(std::unique_ptr<SoStroke> stroke)
  {
    strokes.push_back(std::move(stroke));
    return strokes.back().get();
  }
};

} // namespace

TEST_F(StrokeDisplayGLState, EveryNodeLeavesTheGLStateAsItFoundIt)
{
  auto displayStrokes = [this](bool colours, bool antialiasing, bool depthTest) {
    return [=](lvtest::LitNeighbours &scene, bool withNode) {
      SoStroke *stroke = keep(lowerStroke());
      if (colours)
        lvtest::attach<SoGSColor>(
            *stroke, std::vector<SbVec3f>{{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}});
      SoDisplayStrokes *display = new SoDisplayStrokes;
      display->mLineWidth = 4.0f;
      display->mAntialiasing = antialiasing;
      display->mEnableDepthTest = depthTest;
      strokeThen(scene, withNode, stroke, display);
    };
  };
  auto lineShape = [this](bool bands, bool textured, bool outline) {
    return [=](lvtest::LitNeighbours &scene, bool withNode) {
      SoLineShape::showLineStrips = outline;
      strokeThen(scene, withNode, keep(bandStroke(bands, textured)), new SoLineShape,
                 textured ? stripes() : nullptr);
    };
  };
  const lvtest::LeftStateCase rows[] = {
      {"stroke display in its field colour", displayStrokes(false, true, false), {}},
      {"stroke display in the stroke's colours", displayStrokes(true, true, false), {}},
      {"stroke display, aliased, depth-tested", displayStrokes(true, false, true), {}},
      {"line shape, plain lines", lineShape(false, false, false), {}},
      {"line shape, lit bands", lineShape(true, false, false), {}},
      {"line shape, textured lit bands", lineShape(true, true, false), {}},
      {"line shape, band outlines", lineShape(true, true, true), {}},
      // Reads depth from the back buffer, which it leaves selected.
      {"hidden-line removal",
       [this](lvtest::LitNeighbours &scene, bool withNode) {
         strokeThen(scene, withNode, keep(lowerStroke()), new SoLineHiddenLineRemover);
       },
       {"read buffer"},
       false},
  };
  for (const lvtest::LeftStateCase &row : rows) {
    lvtest::expectLeavesGLStateAsFound(row);
    strokes.clear();
  }
}

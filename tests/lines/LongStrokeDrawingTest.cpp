// A stroke of a million vertices, as a tiny subdivision length makes of a
// cube's edges, is drawn as the cube's outline, coloured and textured. How
// fast is measured by bench_stroke_draw; here only a blow-up fails.

#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The silhouette of a cube (made of triangle strips, as the mesh generator
// reads it), every edge cut into pieces of 1e-30 pixel units: the
// subdivider stops at a million new vertices.
const std::string kEdges =
    "DrawStyle { style INVISIBLE }\n"
    "Rotation { rotation 1 1 0 0.6 }\n"
    "SoGenerateWingedEdge {\n"
    "  Coordinate3 { point [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1,\n"
    "                        -1 -1 1, 1 -1 1, 1 1 1, -1 1 1 ] }\n"
    "  Normal { vector [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1,\n"
    "                    -1 -1 1, 1 -1 1, 1 1 1, -1 1 1 ] }\n"
    "  IndexedTriangleStripSet {\n"
    "    coordIndex [ 0 3 1 2 -1, 4 5 7 6 -1, 0 1 4 5 -1, 3 7 2 6 -1, 0 4 3 7 -1, 1 2 5 6 -1 ]\n"
    "    normalIndex [ 0 3 1 2 -1, 4 5 7 6 -1, 0 1 4 5 -1, 3 7 2 6 -1, 0 4 3 7 -1, 1 2 5 6 -1 ]\n"
    "  }\n"
    "}\n"
    "SoGenerateEdgesSilhouette { mDoComputation TRUE }\n"
    "SoGenerateEdgesFeatureLines { mDoComputation TRUE }\n";

SoSeparator *readScene(const std::string &text)
{
  SoInput in;
  in.setBuffer(text.data(), text.size());
  return SoDB::readAll(&in);
}

// Seconds spent between the two markers, GL work included.
struct Stopwatch {
  std::chrono::steady_clock::time_point start;
  double seconds = -1;
  static void begin(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    glFinish();
    static_cast<Stopwatch *>(data)->start = std::chrono::steady_clock::now();
  }
  static void end(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    glFinish();
    Stopwatch *watch = static_cast<Stopwatch *>(data);
    watch->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - watch->start).count();
  }
};

// Against a blow-up only (a loop quadratic in the vertices would take
// hours): the drawings take seconds, also sanitized on a busy machine.
constexpr double kBlowUpSeconds = 180;

class LongStroke : public lvtest::GLTest {};

TEST_F(LongStroke, MillionVertexStrokeDrawsTheOutline)
{
  const struct {
    const char *name;
    std::string pipeline;
  } cases[] = {
      // First cut into pieces of 2 units, as for dashes: a segment is cut
      // into 10000 pieces at most.
      {"coloured segments",
       "SoLineSubdivider { subdivideLength 2 }\n"
       "SoLineSubdivider { subdivideLength 1e-30 }\n"
       "SoDisplayStrokes { mColor 1 0 0 }\n"},
      {"textured bands",
       "Texture2 { image 2 1 3 0xff0000 0xff0000 }\n"
       "SoLineParameterization { }\n"
       "SoLineCoordinateOrientation { }\n"
       "SoLineSubdivider { subdivideLength 1e-30 }\n"
       "SoLineThickener { }\n"
       "SoLineShape { }\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    lvtest::Scene scene(lvtest::CameraKind::Perspective);
    SoSeparator *read = readScene(kEdges + c.pipeline);
    ASSERT_NE(read, nullptr);
    scene.add(read);
    // Around the drawing node, the last one.
    Stopwatch watch;
    SoCallback *begin = new SoCallback, *end = new SoCallback;
    begin->setCallback(&Stopwatch::begin, &watch);
    end->setCallback(&Stopwatch::end, &watch);
    read->insertChild(begin, read->getNumChildren() - 1);
    read->addChild(end);
    lvtest::Probe *probe = new lvtest::Probe;
    read->addChild(probe);
    SoDB::getSensorManager()->processDelayQueue(TRUE);
    fflush(stdout);
    testing::internal::CaptureStdout();
    gl->render(scene.root());
    fflush(stdout);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("cut down to at most 1000000"), std::string::npos) << console;
    ASSERT_NE(probe->stroke, nullptr);
    EXPECT_GT(probe->stroke->readList().getNum(), 1000000);
    std::cout << c.name << ": " << watch.seconds << " s" << std::endl;
    EXPECT_LT(watch.seconds, kBlowUpSeconds);

    // The cube's outline, not its inside.
    const std::vector<uint8_t> rgb = gl->readColor();
    int inked = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      inked += rgb[i] < 200 || rgb[i + 1] < 200 || rgb[i + 2] < 200;
    EXPECT_GT(inked, 100);
    EXPECT_LT(inked, 800);
    EXPECT_GT(gl->pixel(kSize / 2, kSize / 2)[1], 0.95f) << "inside the cube";
  }
}

} // namespace

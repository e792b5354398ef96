// "Curvature Directions" on models of any size, as the user sees them:
// face-on and fitted into the view.

#include "VarloTestSupport.h"

#include "mesh/SoWingedEdgeTestScenes.h"
#include "models/SampleModels.h"
#include "support/PdfTools.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/nodes/SoCamera.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace varlotest;

// The marks' ink lies within 12 pixels (a thirtieth of the model across) of
// the model's footprint in "Flat Shading", and there is ink: marks, no
// blob. Marks of 0.2 model units crossed the whole view on the gear, 0.108
// across, and buried the small torus.
TEST(VarloCurvatureMarks, MarksStayOnTheModelAtAnySize)
{
  window();
  lvtest::TempDir dir;
  struct Case {
    const char *name;
    lvmodels::Part part;
  };
  const Case cases[] = {
      {"gear", lvtest::coarseGear()},
      {"small-torus",
       lvtest::scaledPart(lvmodels::torus(1.0f, 0.35f, 64, 32), {0.01f, 0.01f, 0.01f})},
      {"torus", lvmodels::torus(1.0f, 0.35f, 64, 32)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".iv");
    {
      std::ofstream out(path);
      lvmodels::writeInventor(out, {c.name, {c.part}});
    }
    loadModel(path);
    inspect().viewer()->getCamera()->orientation = SbRotation::identity(); // face-on
    inspect().viewer()->viewAll();
    chooseVisualization("Flat Shading");
    settle(100);
    renderFrame();
    const Frame shaded = renderFrame();
    // Face-on under the headlight the flat sides come out nearly white:
    // every pixel off the background counts.
    PixelSet footprint(shaded.width, shaded.height);
    for (int y = 0; y < shaded.height; ++y)
      for (int x = 0; x < shaded.width; ++x)
        for (int k = 0; k < 3; ++k)
          if (std::abs(shaded.at(x, y)[k] - shaded.at(0, 0)[k]) > 8)
            footprint.set(x, y);
    ASSERT_GT(footprint.count(), shaded.width * shaded.height / 10);

    chooseVisualization("Curvature Directions");
    settle(100);
    const Frame marks = renderFrame();
    keepPicture(marks, std::string("curvature-directions-") + c.name);
    const PixelSet ink = inkPixels(marks);
    const int off = ink.count() - (ink & footprint.grown(12)).count();
    EXPECT_GT(ink.count(), 500);
    EXPECT_LT(ink.count(), footprint.count() / 2);
    EXPECT_EQ(off, 0) << "of " << ink.count() << " ink pixels";
  }
  chooseVisualization("Flat Shading");
  settle(100);
}

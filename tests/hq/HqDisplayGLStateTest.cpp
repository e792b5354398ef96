// What the HQ drawing nodes leave in GL for the lit shapes after them (in
// this frame and the next): nothing.

#include "HqLineSource.h"

#include "support/GLStateWatch.h"
#include "support/MeshFixtures.h"

#include <Lumivar/hq/SoFlowFieldHQ.h>
#include <Lumivar/hq/SoGenerateCurvatureHQ.h>
#include <Lumivar/hq/SoGenerateFlowFieldHQ.h>
#include <Lumivar/hq/SoGenerateHeModelHQ.h>
#include <Lumivar/hq/SoLineShapeHQ.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <memory>

using namespace hqtest;

// Each builder runs once with withNode false, leaving only the node's neighbours, and once with it
// true. The display node is added only in the second run. Each row is handed to
// expectLeavesGLStateAsFound.
TEST(HqDisplayGLState, EveryNodeLeavesTheGLStateAsItFoundIt)
{
  initHqTests();
  // The direction field of a small sphere in the lower half of the view.
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2, 0.3f)});
  // The callback receives the address of this pointer rather than the mesh, so it dereferences
  // twice; `current` must stay alive for as long as the scenes built below are traversed.
  WingedEdgeMesh *current = mesh.get();
  auto flowField = [&](lvtest::LitNeighbours &scene, bool withNode) {
    SoSeparator *group = scene.add(new SoSeparator);
    SoTranslation *below = new SoTranslation;
    below->translation.setValue(0.0f, -0.5f, 0.0f);
    group->addChild(below);
    SoCallback *source = new SoCallback;
    source->setCallback(
        [](void *data, SoAction *action) {
          // Sets the winged-edge element each time this callback node is traversed, so the
          // generator nodes that follow in the group find the mesh in the state.
          SoWingedEdgeElement::set(action->getState(), action->getCurPathTail(),
                                   *static_cast<WingedEdgeMesh **>(data));
        },
        &current);
    group->addChild(source);
    // The generators are nested (models holds curvatures, which holds generator), so each one runs
    // inside the group of the one before and the display goes innermost.
    SoGroup *models = new SoGenerateHeModelHQ, *curvatures = new SoGenerateCurvatureHQ;
    SoGroup *generator = new SoGenerateFlowFieldHQ;
    group->addChild(models);
    models->addChild(curvatures);
    curvatures->addChild(generator);
    if (!withNode)
      return;
    SoFlowFieldHQ *display = new SoFlowFieldHQ;
    display->sendLines = TRUE;
    display->color.setValue(1, 0, 0);
    generator->addChild(display);
    scene.watch.surround(generator, display);
  };
  // A red polyline across the lower half.
  auto lineShape = [](bool lines) {
    // Returns one builder per line mode; `lines` is captured by value, so the two rows below keep
    // their own flag.
    return [=](lvtest::LitNeighbours &scene, bool withNode) {
      SoSeparator *group = scene.add(new SoSeparator);
      group->addChild(new SoBaseColor);
      // The colour node is child 0 because it was the first child added to the group.
      static_cast<SoBaseColor *>(group->getChild(0))->rgb.setValue(1, 0, 0);
      HqLineSource *source = new HqLineSource;
      source->coords = {{-0.8f, -0.5f, 0}, {0, -0.6f, 0}, {0.8f, -0.4f, 0}};
      // The -1 ends the single polyline through the three coordinates.
      source->indices = {0, 1, 2, -1};
      source->settings = defaultSettings();
      group->addChild(source);
      if (!withNode)
        return;
      SoLineShapeHQ *shape = new SoLineShapeHQ;
      shape->glLines = lines;
      group->addChild(shape);
      scene.watch.surround(group, shape);
    };
  };
  // Each row pairs a name with its builder; the third member is left empty in every row.
  const lvtest::LeftStateCase rows[] = {
      {"direction field lines", flowField, {}},
      {"HQ filled outlines", lineShape(false), {}},
      {"HQ line strips", lineShape(true), {}},
  };
  for (const lvtest::LeftStateCase &row : rows)
    lvtest::expectLeavesGLStateAsFound(row);
}

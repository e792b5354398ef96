// What the mesh display node leaves in GL for the lit shapes after it (in
// this frame and the next), in every visualization mode: nothing but the
// polygon offset it sets on purpose.

#include "support/GLStateWatch.h"
#include "support/MeshFixtures.h"

#include "SoWingedEdgeTestScenes.h"

#include <Lumivar/mesh/SoWingedEdge.h>

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(MeshDisplayGLState, EveryModeLeavesTheGLStateAsItFoundIt)
{
  lvtest::initTraversal();
  // A small sphere in the lower half of the view.
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2, 0.3f)});
  WingedEdgeMesh *current = mesh.get();
  auto display = [&](int mode, bool hide, bool antialiasing, bool send = false) {
    return [=, &current](lvtest::LitNeighbours &scene, bool withNode) {
      SoSeparator *group = scene.add(new SoSeparator);
      SoTranslation *below = new SoTranslation;
      below->translation.setValue(0.0f, -0.5f, 0.0f);
      group->addChild(below);
      group->addChild(lvtest::meshSource(&current));
      if (!withNode)
        return;
      SoWingedEdge *node = new SoWingedEdge;
      node->visualizationMode = mode;
      node->hideBackfaces = hide;
      node->antialiasing = antialiasing;
      node->sendLines = send;
      node->lineWidth = 2.0f;
      node->setLineColor(1.0f, 0.0f, 0.0f);
      group->addChild(node);
      scene.watch.surround(group, node);
    };
  };
  // The polygon offset of the line and face modes stays in force for
  // what is drawn after the node.
  const std::set<std::string> offset = {"polygon offset factor", "polygon offset units"};
  using W = SoWingedEdge;
  const lvtest::LeftStateCase rows[] = {
      {"nothing", display(W::VIS_MODE_NOTHING, true, true), {}, false},
      {"lines", display(W::VIS_MODE_LINES, false, true), offset},
      {"lines over the faces' depth", display(W::VIS_MODE_LINES, true, false), offset},
      {"faces", display(W::VIS_MODE_FACES, true, true), offset},
      {"coloured faces", display(W::VIS_MODE_COLORED_FACES, true, true), {}},
      {"depth only", display(W::VIS_MODE_Z_BUFFER, true, true), offset, false},
      {"tagged lines", display(W::VIS_MODE_TAGGED_LINES, true, true), {}, false},
      {"three coloured faces", display(W::VIS_MODE_THREE_COLORED_FACES, true, true), {}},
      {"direction lines", display(W::VIS_MODE_DIRECTION_LINES, true, true), {}},
      {"skeleton lines", display(W::VIS_MODE_SKELETON_LINES, true, true), {}},
      {"lines sent down the line path", display(W::VIS_MODE_LINES, true, true, true), offset, false},
  };
  for (const lvtest::LeftStateCase &row : rows)
    lvtest::expectLeavesGLStateAsFound(row);
}

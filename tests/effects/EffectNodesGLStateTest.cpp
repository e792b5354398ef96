// What the effect nodes that issue GL calls leave in GL for the lit shapes
// after them (in this frame and the next): nothing but what they set on
// purpose.

#include "support/GLStateWatch.h"

#include <Lumivar/effects/SoAlphaScreenShape.h>
#include <Lumivar/effects/SoCartoonShader.h>
#include <Lumivar/effects/SoClearGLBuffers.h>
#include <Lumivar/effects/SoEdgeEmphasize.h>
#include <Lumivar/effects/SoGenerateIlluminatedGeometry.h>
#include <Lumivar/effects/SoImagePaster.h>
#include <Lumivar/effects/SoImageReader.h>
#include <Lumivar/effects/SoLvCube.h>
#include <Lumivar/effects/SoLvIndexedTriangleStripSet.h>
#include <Lumivar/effects/SoNvShader.h>
#include <Lumivar/effects/SoOutline.h>
#include <Lumivar/effects/SoStopWatch.h>
#include <Lumivar/effects/SoTextAnnotation.h>

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A separator in the lower half of the view (its origin at y = -0.5)
// holding what `fill` adds, then, with `withNode`, the watched node.
void lowerGroup(lvtest::LitNeighbours &scene, bool withNode, SoNode *node,
                const std::function<void(SoSeparator *)> &fill = nullptr)
{
  // The extra reference keeps the node alive when withNode is false and it is never added; the
  // unref at the end then deletes it, and when it is added the group's own reference keeps it.
  node->ref();
  SoSeparator *group = scene.add(new SoSeparator);
  SoTranslation *below = new SoTranslation;
  below->translation.setValue(0.0f, -0.5f, 0.0f);
  group->addChild(below);
  // The filled content comes before the node, so the node finds its inputs (coordinates, normals,
  // textures) already in the traversal state.
  if (fill)
    fill(group);
  if (withNode) {
    group->addChild(node);
    scene.watch.surround(group, node);
  }
  node->unref();
}

// A small cube turned to show three faces; in a separator of its own for
// groups, whose children's transforms stay in force after them.
void addCube(SoGroup *node)
{
  SoGroup *group = node;
  // A node that is already a separator takes the rotation and cube directly; any other group gets
  // a separator child so the rotation stays inside it.
  if (!node->isOfType(SoSeparator::getClassTypeId())) {
    group = new SoSeparator;
    node->addChild(group);
  }
  SoRotation *turn = new SoRotation;
  turn->rotation.setValue(SbRotation(SbVec3f(1, 1, 0), 0.6f));
  group->addChild(turn);
  SoCube *cube = new SoCube;
  cube->width = cube->height = cube->depth = 0.4f;
  group->addChild(cube);
}

// The alpha shape's input: a square strip lit at its lower edge and dark
// at its upper edge, a checked texture, and texture coordinates if asked.
void alphaInput(SoSeparator *group, bool texCoords)
{
  const unsigned char checks[] = {0,   0,   0,   255, 255, 255, 255, 255,
                                  255, 255, 255, 255, 0,   0,   0,   255};
  SoTexture2 *texture = new SoTexture2;
  // Four components per texel, two by two texels, which takes the sixteen bytes above.
  texture->image.setValue(SbVec2s(2, 2), 4, checks);
  group->addChild(texture);
  SoCoordinate3 *coords = new SoCoordinate3;
  // The corners are in strip order, lower pair then upper pair, so the index list 0, 1, 2, 3 below
  // makes two triangles covering the square.
  const SbVec3f points[] = {{-0.8f, -0.4f, 0}, {0.8f, -0.4f, 0}, {-0.8f, 0.3f, 0}, {0.8f, 0.3f, 0}};
  coords->point.setValues(0, 4, points);
  group->addChild(coords);
  SoNormal *normals = new SoNormal;
  // The two lower corners face +z and the upper two face −z; with normalIndex equal to coordIndex
  // each corner takes its own normal, which gives the lit-to-dark gradient.
  const SbVec3f facing[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}};
  normals->vector.setValues(0, 4, facing);
  group->addChild(normals);
  SoGenerateIlluminatedGeometry *generator = new SoGenerateIlluminatedGeometry;
  const int32_t index[] = {0, 1, 2, 3, -1};
  generator->coordIndex.setValues(0, 5, index);
  generator->normalIndex.setValues(0, 5, index);
  group->addChild(generator);
  if (texCoords) {
    SoTextureCoordinate2 *coordinates = new SoTextureCoordinate2;
    // Coordinates running to 4 across and 2 up repeat the small texture over the square under the
    // default wrap modes, instead of using the screen-based texture of the case without them.
    const SbVec2f st[] = {{0, 0}, {4, 0}, {0, 2}, {4, 2}};
    coordinates->point.setValues(0, 4, st);
    group->addChild(coordinates);
  }
}

SoAlphaScreenShape *alphaShape()
{
  // The shape uses the same four-corner strip as the generator in alphaInput, so it must follow
  // that input in the group.
  SoAlphaScreenShape *shape = new SoAlphaScreenShape;
  const int32_t index[] = {0, 1, 2, 3, -1};
  shape->coordIndex.setValues(0, 5, index);
  shape->lightColor.setValue(0.2f, 0.6f, 1.0f);
  return shape;
}

} // namespace

TEST(EffectNodesGLState, EveryNodeLeavesTheGLStateAsItFoundIt)
{
  lvtest::initTraversal();
  using Scene = lvtest::LitNeighbours;
  // Each factory returns a case builder that captures texCoords by value, so the two alpha rows
  // differ only in whether texture coordinates precede the shape.
  auto alpha = [](bool texCoords) {
    return [=](Scene &scene, bool withNode) {
      lowerGroup(scene, withNode, alphaShape(), [=](SoSeparator *g) { alphaInput(g, texCoords); });
    };
  };
  auto aroundCube = [](const std::function<SoGroup *()> &make) {
    return [=](Scene &scene, bool withNode) {
      // The group is referenced while addCube fills it, so it stays alive when lowerGroup leaves
      // it out of the scene and drops its own reference.
      SoGroup *node = make();
      node->ref();
      addCube(node);
      lowerGroup(scene, withNode, node);
      node->unref();
    };
  };
  auto alone = [](const std::function<SoNode *()> &make) {
    return [=](Scene &scene, bool withNode) { lowerGroup(scene, withNode, make()); };
  };
  // Each row gives a name, the builder run with and without the watched node, and the names of the
  // GL states the node may leave changed; only the cartoon shader lists one.
  const lvtest::LeftStateCase rows[] = {
      {"alpha shape, screen texture", alpha(false), {}},
      {"alpha shape, texture coordinates", alpha(true), {}},
      {"cartoon shader",
       [](Scene &scene, bool withNode) {
         lowerGroup(scene, withNode, new SoCartoonShader,
                    [](SoSeparator *g) { alphaInput(g, false); });
       },
       // it loads the identity into the texture matrix for what follows
       {"texture matrix"},
       false},
      {"illumination", alone([] {
         SoGenerateIlluminatedGeometry *generator = new SoGenerateIlluminatedGeometry;
         // A single −1 ends an empty polygon, so the generator gets an index list with no vertices
         // to emit.
         generator->coordIndex.setValue(-1);
         return generator;
       }),
       {}, false},
      {"depth clearing", alone([] {
         SoClearGLBuffers *clear = new SoClearGLBuffers;
         clear->clearDepthBuffer = TRUE;
         return clear;
       }),
       {}, false},
      {"edge emphasis", aroundCube([] { return new lmv::SoEdgeEmphasize; }), {}},
      {"outline", aroundCube([] { return new lmv::SoOutline; }), {}},
      {"stop-watch", aroundCube([] { return new lmv::SoStopWatch; }), {}},
      {"image paster", alone([] {
         SoImagePaster *paster = new SoImagePaster;
         // A 6×5 RGB image with only the red channel set; the array is zero-filled first so green
         // and blue stay 0.
         unsigned char red[6 * 5 * 3] = {};
         for (int i = 0; i < 6 * 5; ++i)
           red[3 * i] = 255;
         paster->image.setValue(SbVec2s(6, 5), 3, red);
         return paster;
       }),
       {}},
      {"image reader", alone([] { return new SoImageReader; }), {}, false},
      {"text annotation",
       [](Scene &scene, bool withNode) {
         lmv::SoTextAnnotation *text = new lmv::SoTextAnnotation;
         // The two-line string and a leftward offset put the text near the middle of the lower
         // half. This row builds its own group and passes an extra argument to surround, unlike
         // lowerGroup.
         text->string.setValues(0, 2, std::vector<SbString>{"Lumivar", "lines"}.data());
         text->translation.setValue(-0.5f, 0.0f, 0.0f);
         text->ref();
         SoSeparator *group = scene.add(new SoSeparator);
         SoTranslation *below = new SoTranslation;
         below->translation.setValue(0.0f, -0.5f, 0.0f);
         group->addChild(below);
         if (withNode) {
           group->addChild(text);
           scene.watch.surround(group, text, true);
         }
         text->unref();
       },
       {}},
      {"invisible cube", alone([] { return new SoLvCube; }), {}, false},
      {"invisible strips", alone([] { return new SoLvIndexedTriangleStripSet; }), {}, false},
      {"shader", alone([] {
         lmv::SoNvShader *shader = new lmv::SoNvShader;
         shader->program = "!!RC1.0\nout.rgb = tex0;\n";
         return shader;
       }),
       {}, false},
  };
  for (const lvtest::LeftStateCase &row : rows) {
    // Capture stops only when the captured text is fetched, so each row's diagnostics are
    // collected and discarded before the next row starts its own capture.
    testing::internal::CaptureStderr();
    lvtest::expectLeavesGLStateAsFound(row);
    testing::internal::GetCapturedStderr();
  }
}

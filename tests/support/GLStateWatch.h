#ifndef LUMIVAR_TESTS_GLSTATEWATCH_H
#define LUMIVAR_TESTS_GLSTATEWATCH_H

// What a drawing node leaves behind in GL. Coin's shapes cache what they
// last sent to GL (colours, lighting, blending) and do not send it again,
// so a node that changes such state without restoring it makes the shapes
// after it, in this frame or the next, draw wrongly.
//
//   lvtest::LitNeighbours scene;
//   SoSeparator *group = scene.add(new SoSeparator);  // between the spheres
//   group->addChild(node);
//   scene.watch.surround(group, node);
//   auto frames = scene.render(gl);                    // three frames
//   EXPECT_EQ(scene.watch.changedExcept({}), "");
//
// Tables of drawing nodes run through expectLeavesGLStateAsFound.

#include "support/Traversal.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class SoGroup;
class SoNode;

namespace lvtest {

class GLContext;

// The GL state a node must leave as it found it, one value per entry,
// named "item[k]" ("diffuse[1]", "lighting[0]").
std::vector<std::pair<std::string, float>> glStateNow();

// Values that every drawing sets before it uses them (Coin's shapes send
// their own normals and texture coordinates, text and images their raster
// position): a node may leave them changed.
extern const std::set<std::string> kSetByEveryDrawing;

// Compares the GL state behind a node with the state in front of it in
// every GL render traversal and collects the names of the items that
// changed.
struct GLStateWatch {
  std::vector<std::pair<std::string, float>> before;
  std::vector<std::string> changed;
  int checks = 0;

  // Puts a callback in front of `node` (a child of `parent`) and one behind
  // it. With `delayed` they look in the render action's delayed pass, where
  // nodes such as text annotations draw.
  void surround(SoGroup *parent, SoNode *node, bool delayed = false);
  // The changed items, without "[k]", apart from those the node changes on
  // purpose and kSetByEveryDrawing; separated by blanks, empty when nothing
  // else changed.
  std::string changedExcept(const std::set<std::string> &onPurpose) const;

  // What each of the two callbacks does; the watch must stay where it is
  // while the callbacks live.
  struct Side {
    GLStateWatch *watch;
    bool delayed;
    bool front;
  };
  Side sides[2] = {};
};

// A scene for checking what a drawing node leaves to the shapes after it:
// an orthographic camera (Scene), a directional light, a lit sphere of the
// default material in the upper left, the nodes under test, then the lit
// sphere again and an unlit (base colour) sphere in the upper middle and
// right, in the order asked. The nodes under test draw in the lower half
// only, so the upper half shows what they did to the spheres.
class LitNeighbours {
public:
  // Which sphere comes first after the nodes: what is left behind shows
  // best in the shape right after them.
  enum After { LIT_FIRST, UNLIT_FIRST };
  explicit LitNeighbours(After after = LIT_FIRST);

  // Appends a node between the spheres; the test puts the watch around
  // the node under test.
  template <class Node>
  Node *add(Node *node)
  {
    addNode(node);
    return node;
  }
  // Adds the spheres after the nodes (once) and renders `frames` frames in
  // the context; returns them as GLContext::readColor gives them.
  std::vector<std::vector<uint8_t>> render(GLContext &gl, int frames = 3);

  // Pixels of the upper half (the spheres) where two frames differ by more
  // than one step in any channel.
  static int spheresDiffer(const GLContext &gl, const std::vector<uint8_t> &a,
                           const std::vector<uint8_t> &b);
  // Pixels of the lower half (the nodes' drawing) where two frames differ.
  static int drawingDiffers(const GLContext &gl, const std::vector<uint8_t> &a,
                            const std::vector<uint8_t> &b);

  GLStateWatch watch;

private:
  void addNode(SoNode *node);
  Scene scene_;
  After after_;
  bool closed_ = false;
};

// One row of the tables that check what drawing nodes leave behind.
// `build` adds the case's nodes to the scene, and with `withNode` the node
// under test as well, with the scene's watch around it.
struct LeftStateCase {
  const char *name;
  std::function<void(LitNeighbours &scene, bool withNode)> build;
  // GL state the node changes on purpose, by item name.
  std::set<std::string> onPurpose;
  // Whether the node draws (in the lower half).
  bool draws = true;
};

// Renders the case's scene, in both arrangements of the spheres, each in a
// GL context of its own, three times without the node, three times with
// it, and once more without: the watch sees only the changes on purpose,
// the frames with the node are equal, their upper half (the spheres before
// and after the node) equals the frame without the node, the lower half
// shows the node's drawing (or not), and the last frame is the first again.
void expectLeavesGLStateAsFound(const LeftStateCase &row);

} // namespace lvtest

#endif

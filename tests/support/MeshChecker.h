#ifndef LUMIVAR_TESTS_MESHCHECKER_H
#define LUMIVAR_TESTS_MESHCHECKER_H

// Invariant checker for winged-edge meshes. Use it after every operation a
// test drives:
//
//   EXPECT_TRUE(lvtest::meshIsSound(*mesh));
//
// It checks, per object: every reference points at a record of the same
// object; object ids match; indices are unique and below the counts; every
// edge has face1, two different ends, and is listed by its faces and both
// vertices (and those lists name only their own edges, once); every face walk
// comes back to its first edge within |edges| steps, visits each of its edges
// once, and consecutive edges share the walk corner with prev/next wings
// that mirror each other; face corners run counter-clockwise about the face
// normal; the walk around every hole closes through border edges only; two
// single-faced edges running opposite ways between the same two vertices
// (twins that should have been linked) are reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WingedEdgeMesh;
class WingedEdgeObject;

namespace lvtest {

struct MeshCheck {
  bool orientation = true; // face corners counter-clockwise about the normal
  bool holes = true;       // walks around holes close
};

// One line per violated invariant; empty when the mesh is sound.
std::vector<std::string> objectProblems(const WingedEdgeObject &object,
                                        const MeshCheck &check = MeshCheck());
std::vector<std::string> meshProblems(const WingedEdgeMesh &mesh,
                                      const MeshCheck &check = MeshCheck());

// Assertion forms: the failure message lists the first problems.
::testing::AssertionResult objectIsSound(const WingedEdgeObject &object,
                                         const MeshCheck &check = MeshCheck());
::testing::AssertionResult meshIsSound(const WingedEdgeMesh &mesh,
                                       const MeshCheck &check = MeshCheck());

// Every vertex, edge and face flag is 0 (as after building, and after the
// modification node's pipeline).
::testing::AssertionResult flagsAreClear(const WingedEdgeMesh &mesh);

} // namespace lvtest

#endif

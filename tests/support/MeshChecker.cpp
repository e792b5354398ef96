/*
 * Checks the winged-edge invariants of each object of a mesh and turns the problems found into
 * lines of text or a gtest assertion. A Checker is built for one object and first gathers the
 * addresses of that object's vertex, edge and face records, so any pointer can be tested for
 * membership before it is followed. run checks indices, then each record's own links, and walks
 * faces, holes and twins only when those checks found nothing. objectProblems and meshProblems
 * return the lines, while objectIsSound, meshIsSound and flagsAreClear wrap them through
 * toAssertion.
 */
#include "support/MeshChecker.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace lvtest {

namespace {

// Holds only a reference to the object, so it must not outlive it. problems_ keeps growing, so run
// is called once per Checker, as objectProblems does.
class Checker {
public:
  // A pointer found in none of these sets, null included, is not a record of this object.
  Checker(const WingedEdgeObject &object, const MeshCheck &check) : o_(object), check_(check)
  {
    for (const WEVertex &v : o_.vertices)
      vertices_.insert(&v);
    for (const WEEdge &e : o_.edges)
      edges_.insert(&e);
    for (const WEFace &f : o_.faces)
      faces_.insert(&f);
  }

  std::vector<std::string> run()
  {
    // None of these checks follows a pointer before finding it in the sets, so they can run on any
    // mesh.
    checkIndices();
    for (const WEVertex &v : o_.vertices)
      checkVertex(v);
    for (const WEEdge &e : o_.edges)
      checkEdge(e);
    for (const WEFace &f : o_.faces)
      checkFace(f);
    // Walks follow links: only safe once every link is known to be valid.
    if (problems_.empty()) {
      for (const WEFace &f : o_.faces)
        checkWalk(f);
      if (check_.holes)
        checkHoles();
      checkUnlinkedTwins();
    }
    return problems_;
  }

private:
  // Gives the kind and index, such as "edge 7".
  template <class T>
  static std::string name(const char *kind, const T &record)
  {
    std::ostringstream s;
    s << kind << ' ' << record.index;
    return s.str();
  }

  // The object id prefix lets lines gathered by meshProblems tell objects apart: "object 2: edge 7
  // ...".
  void problem(const std::string &text)
  {
    std::ostringstream s;
    s << "object " << o_.objectId << ": " << text;
    problems_.push_back(s.str());
  }

  // Vertex and face indices must lie in [0, count) and be unique. Edge indices need only be
  // non-negative and unique, and numEdges may exceed the number of edges but not fall below it.
  // One set, cleared between kinds, finds the repeats.
  void checkIndices()
  {
    std::set<int> seen;
    for (const WEVertex &v : o_.vertices)
      if (v.index < 0 || v.index >= o_.numVertices || !seen.insert(v.index).second)
        problem(name("vertex", v) + " has a bad or repeated index");
    seen.clear();
    for (const WEFace &f : o_.faces)
      if (f.index < 0 || f.index >= o_.numFaces || !seen.insert(f.index).second)
        problem(name("face", f) + " has a bad or repeated index");
    seen.clear();
    for (const WEEdge &e : o_.edges)
      if (e.index < 0 || !seen.insert(e.index).second)
        problem(name("edge", e) + " has a bad or repeated index");
    if (int(o_.edges.size()) > o_.numEdges)
      problem("numEdges is below the number of edges");
  }

  // An edge that is not the object's is reported and skipped, since its ends cannot be read. Any
  // other edge must end at the vertex and appear once.
  void checkVertex(const WEVertex &v)
  {
    if (v.objectId != o_.objectId)
      problem(name("vertex", v) + " has another object id");
    std::set<const WEEdge *> seen;
    for (const WEEdge *e : v.edges) {
      if (!edges_.count(e)) {
        problem(name("vertex", v) + " lists an edge of no object list");
        continue;
      }
      if (e->vertex1 != &v && e->vertex2 != &v)
        problem(name("vertex", v) + " lists " + name("edge", *e) + ", which does not end at it");
      if (!seen.insert(e).second)
        problem(name("vertex", v) + " lists " + name("edge", *e) + " twice");
    }
  }

  static bool lists(const std::vector<WEEdge *> &list, const WEEdge *e)
  {
    return std::find(list.begin(), list.end(), e) != list.end();
  }

  // Returns early when an end is not a vertex of this object, because the later checks read both
  // ends' edge lists. face1 must be set and face2 may be null, but all four wings must be edges of
  // this object, so a null wing is reported. The face-list checks read only faces that belong to
  // the object.
  void checkEdge(const WEEdge &e)
  {
    const std::string n = name("edge", e);
    if (e.objectId != o_.objectId)
      problem(n + " has another object id");
    if (!vertices_.count(e.vertex1) || !vertices_.count(e.vertex2)) {
      problem(n + " has an end outside the object");
      return;
    }
    if (e.vertex1 == e.vertex2)
      problem(n + " starts and ends at the same vertex");
    if (!faces_.count(e.face1))
      problem(n + " has no valid face1");
    if (e.face2 && !faces_.count(e.face2))
      problem(n + " has a face2 outside the object");
    for (const WEEdge *w : {e.prevFace1, e.nextFace1, e.prevFace2, e.nextFace2})
      if (!edges_.count(w))
        problem(n + " has a wing that is null or outside the object");
    if (!lists(e.vertex1->edges, &e) || !lists(e.vertex2->edges, &e))
      problem(n + " is missing from an end's edge list");
    if (faces_.count(e.face1) && !lists(e.face1->edges, &e))
      problem(n + " is missing from face1's edge list");
    if (e.face2 && faces_.count(e.face2) && !lists(e.face2->edges, &e))
      problem(n + " is missing from face2's edge list");
  }

  // The else-if chain reads an edge's faces only after the edge is known to belong to the object.
  // A face with fewer than three edges is reported but still checked.
  void checkFace(const WEFace &f)
  {
    const std::string n = name("face", f);
    if (f.objectId != o_.objectId)
      problem(n + " has another object id");
    if (f.edges.size() < 3)
      problem(n + " has fewer than three edges");
    std::set<const WEEdge *> seen;
    for (const WEEdge *e : f.edges) {
      if (!edges_.count(e))
        problem(n + " lists an edge of no object list");
      else if (e->face1 != &f && e->face2 != &f)
        problem(n + " lists " + name("edge", *e) + ", which does not border it");
      else if (!seen.insert(e).second)
        problem(n + " lists " + name("edge", *e) + " twice");
    }
  }

  // f.walk hands each edge with its walk corner and reports whether it came back to the first
  // edge. At each step the next edge's walkPrev must lead back to this edge, and the next edge
  // must touch the corner. A sound triangle therefore yields three corners and three visited
  // edges.
  void checkWalk(const WEFace &f)
  {
    const std::string n = name("face", f);
    std::vector<const WEVertex *> corners;
    std::set<const WEEdge *> visited;
    bool linked = true;
    const bool closed = f.walk([&](WEEdge *e, WEVertex *corner) {
      corners.push_back(corner);
      visited.insert(e);
      const WEEdge *next = e->walkNext(&f);
      if (next->walkPrev(&f) != e)
        linked = false;
      if (next->vertex1 != corner && next->vertex2 != corner)
        linked = false;
    });
    if (!closed) {
      problem(n + ": the walk does not return to its first edge within |edges| steps");
      return;
    }
    if (visited.size() != f.edges.size() || corners.size() != f.edges.size())
      problem(n + ": the walk does not visit each of its edges once");
    if (!linked)
      problem(n + ": walk neighbours do not share the corner or their wings disagree");
    if (!check_.orientation || f.normal == SbVec3f(0, 0, 0))
      return;
    // Newell's normal of the corner polygon against the stored normal.
    SbVec3f newell(0, 0, 0);
    // For corners (0,0,0), (1,0,0), (0,1,0), only the step from (1,0,0) to (0,1,0) adds to z:
    // (1-0)*(0+1) = 1. The sum is (0,0,1), so counter-clockwise corners about +z give a vector
    // along +z that is twice the area long.
    for (size_t k = 0; k < corners.size(); ++k) {
      const SbVec3f &a = corners[k]->position, &b = corners[(k + 1) % corners.size()]->position;
      newell += SbVec3f((a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]),
                        (a[0] - b[0]) * (a[1] + b[1]));
    }
    // A near-zero sum, from degenerate corners, is not judged. A right angle or more to the stored
    // normal is reported.
    if (newell.length() > 1e-12f && newell.dot(f.normal) <= 0)
      problem(n + ": corners do not run counter-clockwise about the normal");
  }

  // Walks each hole with walkNext(nullptr), the side whose face is null, starting once from every
  // border edge. Each step must stay on border edges and share the corner. With k border edges in
  // all, at most k + 1 steps are taken before the walk counts as not closing. Only the first
  // failing hole is reported.
  void checkHoles()
  {
    size_t borders = 0;
    for (const WEEdge &e : o_.edges)
      borders += e.isBorder() ? 1 : 0;
    for (const WEEdge &start : o_.edges) {
      if (!start.isBorder())
        continue;
      const WEEdge *e = &start;
      size_t steps = 0;
      do {
        const WEVertex *corner = e->walkCorner(nullptr);
        const WEEdge *next = e->walkNext(nullptr);
        if (!next->isBorder()) {
          problem(name("edge", start) + ": the walk around its hole reaches an inner edge");
          return;
        }
        if (next->vertex1 != corner && next->vertex2 != corner) {
          problem(name("edge", start) + ": the walk around its hole jumps between vertices");
          return;
        }
        e = next;
      } while (e != &start && ++steps <= borders);
      if (e != &start) {
        problem(name("edge", start) + ": the walk around its hole does not close");
        return;
      }
    }
  }

  // Groups border edges by their unordered pair of end pointers. Two edges are reported when one
  // has vertex1 p and vertex2 q and the other has the ends swapped. A group of one, of three or
  // more, or of two edges running the same way is not reported.
  void checkUnlinkedTwins()
  {
    std::map<std::pair<const WEVertex *, const WEVertex *>, std::vector<const WEEdge *>> between;
    for (const WEEdge &e : o_.edges)
      if (e.isBorder())
        between[std::minmax(e.vertex1, e.vertex2)].push_back(&e);
    for (const auto &entry : between) {
      const std::vector<const WEEdge *> &list = entry.second;
      if (list.size() == 2 && list[0]->vertex1 == list[1]->vertex2)
        problem(name("edge", *list[0]) + " and " + name("edge", *list[1]) +
                " are opposite single-faced twins that were not linked");
    }
  }

  const WingedEdgeObject &o_;
  const MeshCheck check_;
  // Filled once by the constructor and used only for membership tests.
  std::set<const WEVertex *> vertices_;
  std::set<const WEEdge *> edges_;
  std::set<const WEFace *> faces_;
  std::vector<std::string> problems_;
};

::testing::AssertionResult toAssertion(const std::vector<std::string> &problems)
{
  // Counts every problem but prints at most the first ten, one per indented line.
  if (problems.empty())
    return ::testing::AssertionSuccess();
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result << problems.size() << " mesh problem(s):";
  for (size_t k = 0; k < problems.size() && k < 10; ++k)
    result << "\n  " << problems[k];
  return result;
}

} // namespace

std::vector<std::string> objectProblems(const WingedEdgeObject &object, const MeshCheck &check)
{
  return Checker(object, check).run();
}

// Problems follow the order of mesh.objects. A faulty object does not stop the next one from being
// checked.
std::vector<std::string> meshProblems(const WingedEdgeMesh &mesh, const MeshCheck &check)
{
  std::vector<std::string> problems;
  for (const WingedEdgeObject &object : mesh.objects) {
    const std::vector<std::string> more = objectProblems(object, check);
    problems.insert(problems.end(), more.begin(), more.end());
  }
  return problems;
}

::testing::AssertionResult objectIsSound(const WingedEdgeObject &object, const MeshCheck &check)
{
  return toAssertion(objectProblems(object, check));
}

::testing::AssertionResult meshIsSound(const WingedEdgeMesh &mesh, const MeshCheck &check)
{
  return toAssertion(meshProblems(mesh, check));
}

::testing::AssertionResult flagsAreClear(const WingedEdgeMesh &mesh)
{
  // All objects' nonzero vertex, edge and face flags go into a single message.
  std::vector<std::string> problems;
  for (const WingedEdgeObject &o : mesh.objects) {
    auto flagged = [&](const char *kind, int index, int flags) {
      if (flags)
        problems.push_back("object " + std::to_string(o.objectId) + ": " + kind + ' ' +
                           std::to_string(index) + " has flags " + std::to_string(flags));
    };
    for (const WEVertex &v : o.vertices)
      flagged("vertex", v.index, v.flags);
    for (const WEEdge &e : o.edges)
      flagged("edge", e.index, e.flags);
    for (const WEFace &f : o.faces)
      flagged("face", f.index, f.flags);
  }
  return toAssertion(problems);
}

} // namespace lvtest

// The refinement schemes give exactly the same records as before any change
// to how they are computed: a hash over every record of the result (order,
// indices, links, flags, the bits of positions and normals) is pinned per
// scheme. A faster step that changes the order of records or the rounding
// of one coordinate fails here.
//
// The inputs are built record by record (lvtest::addPolygonObject), so the
// rows do not depend on the construction from strips. When a row fails after
// a deliberate change of the output, check that change on the other tests
// first, then print the new hashes (LUMIVAR_PRINT_OUTPUT_HASHES=1) and pin
// them.

#include "SubdivisionFixtures.h"

#include "support/GLFixture.h"

#include <Lumivar/mesh/CatmullClarkSubdivision.h>
#include <Lumivar/mesh/DooSabinSubdivision.h>
#include <Lumivar/mesh/TriangleSubdivision.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class Hasher {
public:
  void add(std::uint64_t value)
  {
    for (int k = 0; k < 8; ++k) {
      hash_ ^= (value >> (8 * k)) & 0xff;
      hash_ *= 1099511628211ull;
    }
  }
  void add(const SbVec3f &v)
  {
    for (int k = 0; k < 3; ++k) {
      std::uint32_t bits;
      std::memcpy(&bits, &v[k], sizeof bits);
      add(bits);
    }
  }
  template <class Record>
  void add(const Record *r)
  {
    add(std::uint64_t(r ? std::int64_t(r->index) : -1));
  }
  std::uint64_t value() const { return hash_; }

private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

std::uint64_t hashOf(const WingedEdgeMesh &mesh)
{
  Hasher h;
  for (const WingedEdgeObject &o : mesh.objects) {
    h.add(std::uint64_t(o.objectId));
    h.add(std::uint64_t(o.numVertices));
    h.add(std::uint64_t(o.numEdges));
    h.add(std::uint64_t(o.numFaces));
    for (const WEVertex &v : o.vertices) {
      h.add(std::uint64_t(v.index));
      h.add(std::uint64_t(v.objectId));
      h.add(std::uint64_t(v.flags));
      h.add(v.position);
      h.add(v.normal);
      h.add(std::uint64_t(v.edges.size()));
      for (const WEEdge *e : v.edges)
        h.add(e);
    }
    for (const WEEdge &e : o.edges) {
      h.add(std::uint64_t(e.index));
      h.add(std::uint64_t(e.objectId));
      h.add(std::uint64_t(e.flags));
      h.add(e.vertex1);
      h.add(e.vertex2);
      h.add(e.face1);
      h.add(e.face2);
      h.add(e.prevFace1);
      h.add(e.nextFace1);
      h.add(e.prevFace2);
      h.add(e.nextFace2);
    }
    for (const WEFace &f : o.faces) {
      h.add(std::uint64_t(f.index));
      h.add(std::uint64_t(f.objectId));
      h.add(std::uint64_t(f.flags));
      h.add(f.normal);
      h.add(std::uint64_t(f.edges.size()));
      for (const WEEdge *e : f.edges)
        h.add(e);
    }
  }
  return h.value();
}

// A bumpy torus of rows x columns quadrilaterals; with `split` each quad is
// cut into two triangles, the diagonal turning every third quad so that
// valences from 4 to 8 occur. `open` drops the last row and column of faces
// (a patch with one border loop and borders on both sides).
std::unique_ptr<WingedEdgeMesh> torus(int rows, int columns, bool split, bool open)
{
  std::vector<SbVec3f> points;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const double u = 2 * M_PI * i / rows, v = 2 * M_PI * j / columns;
      const double r = 0.4 + 0.05 * std::sin(3 * u + 2 * v);
      const double R = 1.0 + r * std::cos(v);
      points.emplace_back(float(R * std::cos(u)), float(R * std::sin(u)), float(r * std::sin(v)));
    }
  std::vector<std::vector<int>> faces;
  const int lastRow = open ? rows - 1 : rows, lastColumn = open ? columns - 1 : columns;
  for (int i = 0; i < lastRow; ++i)
    for (int j = 0; j < lastColumn; ++j) {
      const int a = i * columns + j, b = ((i + 1) % rows) * columns + j;
      const int c = ((i + 1) % rows) * columns + (j + 1) % columns, d = i * columns + (j + 1) % columns;
      if (!split)
        faces.push_back({a, b, c, d});
      else if ((i + 2 * j) % 3 == 0) {
        faces.push_back({a, b, d});
        faces.push_back({b, c, d});
      } else {
        faces.push_back({a, b, c});
        faces.push_back({a, c, d});
      }
    }
  auto mesh = subdivtest::polygonMesh(points, faces);
  return mesh;
}

// An open, slightly bent patch of quads with some quads cut into two
// triangles and a column of hexagons.
std::unique_ptr<WingedEdgeMesh> mixedPolygons()
{
  std::vector<SbVec3f> points;
  const int n = 7;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      points.emplace_back(float(i), float(j), float(0.1 * std::sin(i * 1.3 + j * 0.7)));
  std::vector<std::vector<int>> faces;
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j + 1 < n; j += (j == 2 ? 2 : 1)) {
      const int a = i * n + j, b = (i + 1) * n + j;
      if (j == 2) // a hexagon over two columns
        faces.push_back({a, b, b + 1, b + 2, a + 2, a + 1});
      else if ((i + j) % 4 == 1) {
        faces.push_back({a, b, a + 1});
        faces.push_back({b, b + 1, a + 1});
      } else
        faces.push_back({a, b, b + 1, a + 1});
    }
  return subdivtest::polygonMesh(points, faces);
}

struct Row {
  const char *name;
  std::function<std::unique_ptr<WingedEdgeMesh>()> make;
  std::function<void(WingedEdgeMesh &)> run;
  std::uint64_t hash;
};

auto triangleTorus = [] { return torus(12, 10, true, false); };
auto trianglePatch = [] { return torus(12, 10, true, true); };
auto quadTorus = [] { return torus(8, 6, false, false); };
auto quadPatch = [] { return torus(8, 6, false, true); };

void sharp(WingedEdgeMesh &m) { m.markSharpEdges(30); }

// Only the step, without the closing triangulation and normals.
template <class Step>
std::function<void(WingedEdgeMesh &)> stepOnly(Step step)
{
  return [step](WingedEdgeMesh &m) {
    for (WingedEdgeObject &o : m.objects)
      step(o);
  };
}

TEST(SubdivisionOutput, EverySchemeGivesThePinnedRecords)
{
  lvtest::initLibrary();
  using lmesh::TriangleScheme;
  const Row rows[] = {
      {"Loop step, torus", triangleTorus,
       stepOnly([](WingedEdgeObject &o) { lmesh::triangleSubdivisionStep(o, TriangleScheme::Loop, true, false); }),
       0xd88748647ea4ee40ull},
      {"Butterfly step, torus", triangleTorus,
       stepOnly([](WingedEdgeObject &o) {
         lmesh::triangleSubdivisionStep(o, TriangleScheme::Butterfly, true, false);
       }),
       0xcf1aa80ac59aa1f7ull},
      {"Loop step, sharp patch", trianglePatch,
       [](WingedEdgeMesh &m) {
         sharp(m);
         stepOnly([](WingedEdgeObject &o) { lmesh::triangleSubdivisionStep(o, TriangleScheme::Loop, true, false); })(m);
       },
       0xae4a1cc3669ebe64ull},
      {"Butterfly step, patch", trianglePatch,
       stepOnly([](WingedEdgeObject &o) {
         lmesh::triangleSubdivisionStep(o, TriangleScheme::Butterfly, true, false);
       }),
       0x3fa55638d882e060ull},
      {"Catmull-Clark step, quad torus", quadTorus,
       stepOnly([](WingedEdgeObject &o) { lmesh::catmullClarkStep(o, true); }), 0x9da6c6f4efb64b61ull},
      {"Catmull-Clark steps, sharp mixed polygons", mixedPolygons,
       [](WingedEdgeMesh &m) {
         sharp(m);
         stepOnly([](WingedEdgeObject &o) {
           lmesh::catmullClarkStep(o, true);
           lmesh::catmullClarkStep(o, true);
         })(m);
       },
       0xa6e46fa56b8e8f96ull},
      {"Catmull-Clark step, triangle patch", trianglePatch,
       stepOnly([](WingedEdgeObject &o) { lmesh::catmullClarkStep(o, true); }), 0x57bfae24f72dbf67ull},
      {"Doo-Sabin steps, quad patch", quadPatch,
       stepOnly([](WingedEdgeObject &o) {
         lmesh::dooSabinStep(o);
         lmesh::dooSabinStep(o);
       }),
       0x1d601fdcf6b15cb7ull},
      {"Doo-Sabin step, triangle torus", triangleTorus,
       stepOnly([](WingedEdgeObject &o) { lmesh::dooSabinStep(o); }), 0x0dce386f2000e357ull},
      {"Doo-Sabin step, mixed polygons", mixedPolygons,
       stepOnly([](WingedEdgeObject &o) { lmesh::dooSabinStep(o); }), 0xc67b1aba2cbd526eull},
      // The whole calls: closing steps, normals and the rebuild.
      {"subdivide Loop x2, sharp torus", triangleTorus,
       [](WingedEdgeMesh &m) {
         sharp(m);
         m.subdivide(3, 2);
       },
       0xa167b158c4e58577ull},
      {"subdivide Butterfly x2, patch", trianglePatch, [](WingedEdgeMesh &m) { m.subdivide(4, 2); }, 0x260ba3d70316b0b3ull},
      {"subdivide Catmull-Clark, mixed polygons", mixedPolygons,
       [](WingedEdgeMesh &m) { m.subdivide(2, 1); }, 0x413a5ca0cc1f3263ull},
      {"subdivide Doo-Sabin, quad torus", quadTorus, [](WingedEdgeMesh &m) { m.subdivide(1, 1); }, 0xd60249d29c4d6fc1ull},
      {"divide Catmull-Clark, quad patch", quadPatch, [](WingedEdgeMesh &m) { m.divide(2, 1); }, 0x74ee8aea22ffb5b8ull},
      {"divide Loop, triangle torus", triangleTorus, [](WingedEdgeMesh &m) { m.divide(3, 1); }, 0xad0f4f528dd293c5ull},
      {"divide Butterfly, patch", trianglePatch, [](WingedEdgeMesh &m) { m.divide(4, 1); }, 0x942bea92f5b7928bull},
      {"adaptive Loop x2, torus", triangleTorus,
       [](WingedEdgeMesh &m) { m.adaptiveSubdivide(3, 2, true); }, 0x09a1a1bba0898ad3ull},
      {"adaptive Butterfly x2, patch", trianglePatch,
       [](WingedEdgeMesh &m) { m.adaptiveSubdivide(4, 2, true); }, 0xf630207cd797c4caull},
      {"adaptive dividing Loop, torus", triangleTorus,
       [](WingedEdgeMesh &m) { m.adaptiveSubdivide(3, 1, false); }, 0x1a1f3664f53514aaull},
  };
  const bool print = std::getenv("LUMIVAR_PRINT_OUTPUT_HASHES") != nullptr;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    auto mesh = row.make();
    ASSERT_TRUE(lvtest::meshIsSound(*mesh));
    row.run(*mesh);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
    const std::uint64_t hash = hashOf(*mesh);
    if (print)
      std::printf("%-45s 0x%016llxull\n", row.name, static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, row.hash) << std::hex << "0x" << hash;
  }
}

} // namespace

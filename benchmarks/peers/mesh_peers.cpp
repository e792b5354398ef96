// The mesh core against the half-edge libraries a user would pick instead
// (CGAL Surface_mesh, OpenMesh TriMesh/PolyMesh, where the build found
// them), single-threaded, in one process, interleaved round by round on the
// same triangles: icospheres of 100k and 1M triangles and a closed torus of
// 25k. Prints one markdown table row per measurement with the ratio
// library / best peer (or / a plain loop over flat arrays).
//
//   bench_mesh_peers [--rounds N] [--only build,destroy,subdivide,memory,silhouette,frame]
//                    [--frames N] [--profile build|loop|catmull|doosabin|silhouette|frame]
//
// Times are the thread's CPU time, medians over the rounds. --profile runs one operation in a loop
// for an outside profiler.

#include "FlatSilhouette.h"
#include "Frame.h"
#include "PeerInput.h"
#include "Peers.h"

#include <Lumivar/Lumivar.h>
#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/mesh/CatmullClarkSubdivision.h>
#include <Lumivar/mesh/DooSabinSubdivision.h>
#include <Lumivar/mesh/TriangleSubdivision.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SbViewVolume.h>
#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace peers;

namespace {

// CPU time of this thread in ms (user and system, so page faults count):
// other programs on a loaded machine do not stretch it as they stretch wall
// time. Everything measured with it runs in this one thread.
double now()
{
  // Thread CPU time from clock_gettime, converted to ms: seconds times 1e3 plus nanoseconds times
  // 1e-6, so 2 s and 500000 ns give 2000.5 ms. The return code is not checked.
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Takes the vector by value, so sorting here leaves the caller's samples in their measured order.
double median(std::vector<double> v)
{
  // An empty sample set gives NaN, which format prints as "-" and printRow leaves out of the peer
  // list.
  if (v.empty())
    return NAN;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  // Odd counts take the middle sample; even counts average the two middle ones, e.g. {1, 2, 3, 4}
  // gives m = 2 and 0.5 * (2 + 3) = 2.5.
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// ---------------------------------------------------------------- table

std::string format(double value, const char *unit)
{
  char text[64];
  // NaN is tested first because every comparison with NaN is false, so it would otherwise fall
  // through to the "%.2f" branch and print "nan".
  if (std::isnan(value))
    return "-";
  // Decimals shrink as the value grows, keeping about three significant digits: 1234.5 prints
  // "1235 ms", 12.34 prints "12.3 ms", 1.234 prints "1.23 ms".
  if (value >= 100)
    std::snprintf(text, sizeof text, "%.0f %s", value, unit);
  else if (value >= 10)
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
  else
    std::snprintf(text, sizeof text, "%.2f %s", value, unit);
  return text;
}

// One table row: the library's value against the others'; the ratio is
// taken against the smallest of the others.
void printRow(const std::string &operation, const std::string &input, const std::string &mine,
              double value, const std::vector<std::pair<std::string, double>> &others,
              const char *unit)
{
  // Comma-separated "name value" list of the peers that have a value.
  std::string list;
  double best = NAN;
  for (const auto &other : others) {
    // Peers with NaN are skipped in both the list and the minimum; that is how peers missing from
    // the build or from a row drop out.
    if (std::isnan(other.second))
      continue;
    list += (list.empty() ? "" : ", ") + other.first + " " + format(other.second, unit);
    if (std::isnan(best) || other.second < best)
      best = other.second;
  }
  // The ratio stays "-" when no peer has a value, when the best is zero (no division by zero) or
  // when the library's own value is NaN; otherwise value 30 against best 20 prints "1.5x".
  char ratio[32] = "-";
  if (!std::isnan(best) && best > 0 && !std::isnan(value))
    std::snprintf(ratio, sizeof ratio, "%.1fx", value / best);
  std::printf("| %s | %s | %s %s | %s | %s |\n", operation.c_str(), input.c_str(), mine.c_str(),
              format(value, unit).c_str(), list.empty() ? "-" : list.c_str(), ratio);
  // Flushed per row so each result shows as soon as it is measured, even when stdout is a pipe.
  std::fflush(stdout);
}

void printHeader()
{
  std::printf("| operation | input | Lumivar | peers | Lumivar / best |\n");
  std::printf("|---|---|---|---|---|\n");
  std::fflush(stdout);
}

// ---------------------------------------------------------------- timing

struct Contender {
  std::string name;
  // prepare and finish may be null; interleave checks them, but run is always called.
  std::function<void()> prepare; // untimed
  std::function<void()> run;     // timed
  std::function<void()> finish;  // untimed
};

// Runs every contender once untimed, so that each finds the heap grown to
// its working size (the first run in a process pays for fresh pages), then
// once per round, starting each round one contender further, and returns
// the median time per contender in ms.
std::map<std::string, double> interleave(std::vector<Contender> &contenders, int rounds)
{
  // Samples are keyed by name, so two contenders with the same name would pool into one median.
  std::map<std::string, std::vector<double>> samples;
  // Round -1 is the untimed warm-up pass; rounds 0 to rounds-1 are recorded.
  for (int r = -1; r < rounds; ++r)
    for (size_t k = 0; k < contenders.size(); ++k) {
      // Rotation: round r starts at contender (r + 1) mod n. With three contenders the warm-up
      // starts at 0, round 0 at 1 and round 1 at 2, so no contender always runs right after the
      // same other one.
      Contender &c = contenders[(k + size_t(r + 1)) % contenders.size()];
      if (c.prepare)
        c.prepare();
      const double start = now();
      c.run();
      if (r >= 0)
        samples[c.name].push_back(now() - start);
      if (c.finish)
        c.finish();
    }
  std::map<std::string, double> result;
  // Only contenders that ran appear in the result; get turns any other name into NaN.
  for (auto &entry : samples)
    result[entry.first] = median(entry.second);
  return result;
}

// Missing keys give NaN, e.g. "CGAL" in a build without CGAL, and printRow then drops that peer.
double get(const std::map<std::string, double> &m, const std::string &key)
{
  const auto found = m.find(key);
  return found == m.end() ? NAN : found->second;
}

// ---------------------------------------------------------------- library side

struct LibraryInput {
  // Inventor fields filled once from the soup, so every timed build starts from ready fields and
  // excludes the conversion.
  SoMFVec3f coordinates, normals;
  SoMFInt32 index, lengths;

  explicit LibraryInput(const Soup &soup)
  {
    // The cast rests on each element of soup.points and soup.normals being three packed floats.
    coordinates.setValues(0, int(soup.points.size()),
                          reinterpret_cast<const float(*)[3]>(soup.points.data()));
    normals.setValues(0, int(soup.normals.size()),
                      reinterpret_cast<const float(*)[3]>(soup.normals.data()));
    index.setValues(0, int(soup.stripIndex.size()), soup.stripIndex.data());
    lengths.setValues(0, int(soup.stripLengths.size()), soup.stripLengths.data());
  }

  // Each call makes a new mesh, so callers can build, time and drop repeatedly from the same
  // fields.
  std::unique_ptr<WingedEdgeMesh> build() const
  {
    auto mesh = std::make_unique<WingedEdgeMesh>();
    // The same index field is passed in both index positions of the call.
    mesh->addObjectFromStrips(0, coordinates, index, normals, index, lengths);
    return mesh;
  }
};

// ---------------------------------------------------------------- rows

struct Options {
  int rounds = 5;
  int frames = 40;
  std::set<std::string> only;
  std::string profile;
  // An empty --only set selects every row; otherwise only the listed names run.
  bool wants(const std::string &row) const { return only.empty() || only.count(row); }
};

struct Inputs {
  Soup sphere100k, sphere1M, torus25k;
};

void buildRows(const Soup &soup, int rounds)
{
  // Two library contenders on the same triangles: the soup's own strips and the single-triangle
  // version from asSingleTriangles.
  const Soup single = asSingleTriangles(soup);
  LibraryInput strips(soup), triples(single);
  std::unique_ptr<WingedEdgeMesh> mine;
  std::vector<Contender> c;
  // finish resets the mesh untimed, so the rows time construction alone and each build's memory is
  // freed before the next contender runs.
  c.push_back({"strips", nullptr, [&] { mine = strips.build(); }, [&] { mine.reset(); }});
  c.push_back({"triples", nullptr, [&] { mine = triples.build(); }, [&] { mine.reset(); }});
#if LUMIVAR_HAVE_CGAL
  std::unique_ptr<CgalMesh> cgal;
  c.push_back({"CGAL", nullptr, [&] { cgal = buildCgal(soup); }, [&] { cgal.reset(); }});
#endif
#if LUMIVAR_HAVE_OPENMESH
  std::unique_ptr<OmTriMesh> omTri;
  std::unique_ptr<OmPolyMesh> omPoly;
  c.push_back({"OM-Tri", nullptr, [&] { omTri = buildOpenMesh<OmTriMesh>(soup); },
               [&] { omTri.reset(); }});
  c.push_back({"OM-Poly", nullptr, [&] { omPoly = buildOpenMesh<OmPolyMesh>(soup); },
               [&] { omPoly.reset(); }});
#endif
  // The lambdas capture these locals by reference; they stay valid because interleave finishes
  // before the function returns.
  const auto t = interleave(c, rounds);
  // All three peer names are listed whatever was compiled; the absent ones come back NaN and
  // vanish from the row.
  const std::vector<std::pair<std::string, double>> others = {
      {"CGAL", get(t, "CGAL")}, {"OM-Tri", get(t, "OM-Tri")}, {"OM-Poly", get(t, "OM-Poly")}};
  printRow("build (addObjectFromStrips, row strips)", soup.name, "", get(t, "strips"), others, "ms");
  printRow("build (addObjectFromStrips, strips of 3)", soup.name, "", get(t, "triples"), others,
           "ms");
}

void destroyRows(const Soup &soup, int rounds)
{
  LibraryInput strips(soup);
  std::unique_ptr<WingedEdgeMesh> mine;
  std::vector<Contender> c;
  // The inverse of buildRows: the mesh is built untimed in prepare and only the reset that
  // destroys it is timed.
  c.push_back({"mine", [&] { mine = strips.build(); }, [&] { mine.reset(); }, nullptr});
#if LUMIVAR_HAVE_CGAL
  std::unique_ptr<CgalMesh> cgal;
  c.push_back({"CGAL", [&] { cgal = buildCgal(soup); }, [&] { cgal.reset(); }, nullptr});
#endif
#if LUMIVAR_HAVE_OPENMESH
  std::unique_ptr<OmTriMesh> omTri;
  c.push_back({"OM-Tri", [&] { omTri = buildOpenMesh<OmTriMesh>(soup); }, [&] { omTri.reset(); },
               nullptr});
#endif
  const auto t = interleave(c, rounds);
  // Only CGAL and OM-Tri take part here; OM-Poly has no destroy contender.
  printRow("destroy the mesh", soup.name, "", get(t, "mine"),
           {{"CGAL", get(t, "CGAL")}, {"OM-Tri", get(t, "OM-Tri")}}, "ms");
}

// One subdivision step per scheme: the mesh-level call (refinement,
// triangulation, normals, rebuild) and the scheme alone, against the peers'
// step of the same scheme on copies of the same input.
void subdivisionRows(const Soup &soup, int rounds)
{
  const LibraryInput input(soup);
  // One source mesh serves every scheme; each timed run works on a fresh copy of it.
  const std::unique_ptr<WingedEdgeMesh> source = input.build();
  { // the record storage grows in the first step; time the steady state
    // Copied and subdivided once with mode 3 and destroyed at the end of the block; the result is
    // unused.
    WingedEdgeMesh warmUp;
    warmUp = *source;
    warmUp.subdivide(3, 1);
  }
#if LUMIVAR_HAVE_CGAL
  // Peer sources are built once and copied in each prepare, like the library's source.
  const std::unique_ptr<CgalMesh> cgalSource = buildCgal(soup);
#endif
#if LUMIVAR_HAVE_OPENMESH
  const std::unique_ptr<OmTriMesh> omTriSource = buildOpenMesh<OmTriMesh>(soup);
  const std::unique_ptr<OmPolyMesh> omPolySource = buildOpenMesh<OmPolyMesh>(soup);
#endif
  struct Scheme {
    const char *name;
    int mode;
  };
  // Mode numbers as passed to subdivide and matched by the switch below: 3 Loop, 2 Catmull-Clark,
  // 1 Doo-Sabin, 4 Butterfly.
  const Scheme schemes[] = {{"Loop", 3}, {"Catmull-Clark", 2}, {"Doo-Sabin", 1}, {"Butterfly", 4}};
  for (const Scheme &scheme : schemes) {
    std::unique_ptr<WingedEdgeMesh> mine;
    // Copy assignment into a new mesh before every run, so each timed step starts from the same
    // unrefined input.
    auto copy = [&] {
      mine = std::make_unique<WingedEdgeMesh>();
      *mine = *source;
    };
    auto drop = [&] { mine.reset(); };
    std::vector<Contender> c;
    c.push_back({"subdivide", copy, [&] { mine->subdivide(scheme.mode, 1); }, drop});
    c.push_back({"scheme", copy,
                 [&] {
                   // Works on the first object alone; the precondition is that objects is not
                   // empty, which holds for meshes built by LibraryInput::build.
                   WingedEdgeObject &object = mine->objects.front();
                   switch (scheme.mode) {
                   case 3:
                     lmesh::triangleSubdivide(object, lmesh::TriangleScheme::Loop, 1, true);
                     break;
                   case 4:
                     lmesh::triangleSubdivide(object, lmesh::TriangleScheme::Butterfly, 1, true);
                     break;
                   case 2:
                     lmesh::catmullClarkSubdivide(object, 1, true);
                     break;
                   // Mode 1, Doo-Sabin, takes the default branch.
                   default:
                     lmesh::dooSabinSubdivide(object, 1);
                   }
                 },
                 drop});
#if LUMIVAR_HAVE_CGAL
    std::unique_ptr<CgalMesh> cgal;
    // CGAL has no contender for Butterfly (mode 4); for the other modes the lambda picks Loop,
    // Catmull-Clark or Doo-Sabin.
    if (scheme.mode != 4)
      c.push_back({"CGAL", [&] { cgal = std::make_unique<CgalMesh>(*cgalSource); },
                   [&] {
                     namespace sm = CGAL::Subdivision_method_3;
                     // A single iteration, matching the level 1 of the library's subdivide calls.
                     const auto once = CGAL::parameters::number_of_iterations(1);
                     if (scheme.mode == 3)
                       sm::Loop_subdivision(*cgal, once);
                     else if (scheme.mode == 2)
                       sm::CatmullClark_subdivision(*cgal, once);
                     else
                       sm::DooSabin_subdivision(*cgal, once);
                   },
                   [&] { cgal.reset(); }});
#endif
#if LUMIVAR_HAVE_OPENMESH
    std::unique_ptr<OmTriMesh> omTri;
    std::unique_ptr<OmPolyMesh> omPoly;
    namespace om = OpenMesh::Subdivider::Uniform;
    // OpenMesh contenders: Loop and modified Butterfly on the triangle mesh, Catmull-Clark on the
    // polygon mesh. Doo-Sabin has none, so that row compares against CGAL only.
    if (scheme.mode == 3)
      c.push_back({"OM-Tri", [&] { omTri = std::make_unique<OmTriMesh>(*omTriSource); },
                   [&] {
                     om::LoopT<OmTriMesh> loop;
                     loop(*omTri, 1);
                   },
                   [&] { omTri.reset(); }});
    if (scheme.mode == 4)
      c.push_back({"OM-Tri", [&] { omTri = std::make_unique<OmTriMesh>(*omTriSource); },
                   [&] {
                     om::ModifiedButterflyT<OmTriMesh> butterfly;
                     butterfly(*omTri, 1);
                   },
                   [&] { omTri.reset(); }});
    if (scheme.mode == 2)
      c.push_back({"OM-Poly", [&] { omPoly = std::make_unique<OmPolyMesh>(*omPolySource); },
                   [&] {
                     om::CatmullClarkT<OmPolyMesh> catmullClark;
                     catmullClark(*omPoly, 1);
                   },
                   [&] { omPoly.reset(); }});
#endif
    const auto t = interleave(c, rounds);
    const std::vector<std::pair<std::string, double>> others = {
        {"CGAL", get(t, "CGAL")}, {"OM-Tri", get(t, "OM-Tri")}, {"OM-Poly", get(t, "OM-Poly")}};
    // Both rows share the same peer list; the first reads e.g. "subdivide(3, 1) Loop".
    printRow(std::string("subdivide(") + std::to_string(scheme.mode) + ", 1) " + scheme.name,
             soup.name, "", get(t, "subdivide"), others, "ms");
    printRow(std::string(scheme.name) + " scheme alone (no rebuild)", soup.name, "",
             get(t, "scheme"), others, "ms");
  }
}

// ---------------------------------------------------------------- memory

size_t heapInUse()
{
  // glibc's mallinfo2: bytes in allocated heap chunks plus bytes in mmapped blocks.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Heap bytes that stay allocated while the built mesh lives, measured in a
// child process so that nothing the parent freed earlier is reused.
double keptBytes(const std::function<std::function<void()>()> &build)
{
  // The pipe carries one double, the kept byte count, from child to parent.
  int channel[2];
  if (pipe(channel) != 0)
    return NAN;
  const pid_t child = fork();
  if (child == 0) {
    // The child measures the heap before and after build, sends the difference, then releases the
    // mesh and leaves with _exit.
    close(channel[0]);
    const size_t before = heapInUse();
    std::function<void()> release = build();
    // Computed in double, so a shrinking heap gives a negative value instead of a wrapped size_t.
    const double kept = double(heapInUse()) - double(before);
    if (write(channel[1], &kept, sizeof kept) != sizeof kept)
      _exit(1);
    release();
    _exit(0);
  }
  // The parent closes its write end, so read returns 0 instead of blocking if the child dies
  // without writing.
  close(channel[1]);
  double kept = NAN;
  // A failed fork or a short read both give NaN, which the row then shows as "-".
  if (child < 0 || read(channel[0], &kept, sizeof kept) != sizeof kept)
    kept = NAN;
  close(channel[0]);
  // Waiting reaps the child, so no zombie is left per measurement.
  if (child > 0)
    waitpid(child, nullptr, 0);
  return kept;
}

void memoryRows(const Soup &soup)
{
  // Divisor for bytes per triangle; a soup with zero triangles would give infinities or NaN.
  const double triangles = double(soup.triangleCount());
  const LibraryInput input(soup);
  // Releases the unique_ptr so the mesh outlives the build lambda and is still counted, and hands
  // back a deleter the child calls after sending the number.
  auto keep = [](auto mesh) {
    auto *held = mesh.release();
    return std::function<void()>([held] { delete held; });
  };
  const double mine = keptBytes([&] { return keep(input.build()); });
  double cgal = NAN, omTri = NAN, omPoly = NAN;
#if LUMIVAR_HAVE_CGAL
  cgal = keptBytes([&] { return keep(buildCgal(soup)); });
#endif
#if LUMIVAR_HAVE_OPENMESH
  omTri = keptBytes([&] { return keep(buildOpenMesh<OmTriMesh>(soup)); });
  omPoly = keptBytes([&] { return keep(buildOpenMesh<OmPolyMesh>(soup)); });
#endif
  // Per-triangle value, e.g. 12,000,000 kept bytes over 100,000 triangles prints "120 B".
  printRow("memory kept per triangle (mallinfo2)", soup.name, "", mine / triangles,
           {{"CGAL", cgal / triangles}, {"OM-Tri", omTri / triangles},
            {"OM-Poly", omPoly / triangles}},
           "B");
}

// ---------------------------------------------------------------- silhouettes

// 64 orthographic views spread evenly over the sphere of directions.
std::vector<SbViewVolume> viewSweep()
{
  std::vector<SbViewVolume> views;
  const int count = 64;
  for (int k = 0; k < count; ++k) {
    // Golden-angle spiral: z steps evenly from 1 - 1/64 to -1 + 1/64 and phi advances by pi(3 -
    // sqrt 5), about 2.4 rad, per view. View 0 has z = 0.984, r = 0.177, phi = 0.
    const double z = 1.0 - (2.0 * k + 1.0) / count, r = std::sqrt(1.0 - z * z);
    const double phi = k * M_PI * (3.0 - std::sqrt(5.0));
    const SbVec3f d(float(r * std::cos(phi)), float(r * std::sin(phi)), float(z));
    SbViewVolume view;
    // The camera is turned from its default -z view direction onto d and set 10 units back at
    // -10d, so a model within about 2 units of the origin falls inside the 4 by 4 box and the
    // depth range 1 to 20.
    view.ortho(-2, 2, -2, 2, 1, 20);
    view.rotateCamera(SbRotation(SbVec3f(0, 0, -1), d));
    view.translateCamera(-10.0f * d);
    views.push_back(view);
  }
  return views;
}

void silhouetteRows(const Soup &soup, int rounds)
{
  const LibraryInput input(soup);
  const std::unique_ptr<WingedEdgeMesh> mesh = input.build();
  const std::vector<SbViewVolume> views = viewSweep();
  const SbMatrix identity = SbMatrix::identity();
  SfCompSilOrthoBF bruteForce;
  WEEdgeList edges;
  // One untimed pass over all views with results discarded, so the timed rounds do not pay for
  // first-call setup.
  for (const SbViewVolume &view : views) { // first calls set up what the strategy keeps
    edges.clear();
    bruteForce.compute(&view, &identity, mesh.get(), &edges, -1);
  }
  // The flat-array version is built from the mesh once, outside the timing.
  FlatSilhouette flat(*mesh);
  std::vector<double> mineSweeps, flatSweeps;
  size_t mineFound = 0, flatFound = 0;
  for (int r = 0; r < rounds; ++r) {
    double mineTime = 0, flatTime = 0;
    for (size_t v = 0; v < views.size(); ++v) {
      const SbViewVolume &view = views[v];
      // Viewing direction in object space (the model matrix is the identity).
      const SbVec3f direction = view.getProjectionDirection();
      auto runMine = [&] {
        edges.clear();
        const double start = now();
        bruteForce.compute(&view, &identity, mesh.get(), &edges, -1);
        mineTime += now() - start;
        // Found counts add up over every round and view; the row divides them by the number of
        // calls.
        mineFound += edges.size();
      };
      auto runFlat = [&] {
        const double start = now();
        flatFound += flat.run(direction);
        flatTime += now() - start;
      };
      // Order alternates per view and per round: when (v + r) is odd the library runs first, so
      // neither side always runs right after the other.
      if ((v + size_t(r)) % 2) {
        runMine();
        runFlat();
      } else {
        runFlat();
        runMine();
      }
    }
    mineSweeps.push_back(mineTime);
    flatSweeps.push_back(flatTime);
  }
  // Turns a 64-view sweep in ms into ns per view per edge: ms times 1e6 divided by views and
  // edges, e.g. 19.2 ms over 150000 edges gives 19.2e6 / 64 / 150000 = 2 ns.
  const double perEdge = 1e6 / double(views.size()) / double(mesh->getNumEdges());
  // Number of compute calls per side, used to average the found edge counts.
  const double calls = double(rounds) * double(views.size());
  printRow("ortho brute-force silhouettes per edge (SfCompSilOrthoBF; found " +
               std::to_string(size_t(double(mineFound) / calls)) + " vs " +
               std::to_string(size_t(double(flatFound) / calls)) + ")",
           soup.name, "", median(mineSweeps) * perEdge, {{"flat arrays", median(flatSweeps) * perEdge}},
           "ns");
}

// ---------------------------------------------------------------- frame

void frameRow(const Soup &soup, int frames)
{
  const FrameResult result = runFrames(soup, frames);
  // Without a usable result the row says skipped and the function returns.
  if (!result.ok) {
    std::printf("| demo-like frame | %s | no GL display: skipped | - | - |\n", soup.name.c_str());
    return;
  }
  double library = 0; // the library's own stages; hidden lines include the depth read
  for (const auto &stage : result.stages)
    if (stage.first == "silhouettes" || stage.first == "concatenation" ||
        stage.first == "hidden lines")
      library += stage.second;
  char text[256];
  // fps is 1000 / msPerFrame, e.g. 40 ms per frame gives 25.0 fps.
  std::snprintf(text, sizeof text,
                "%.1f fps (mean %.1f ms, median %.1f ms, CPU %.1f ms; library stages %.1f ms)",
                1000.0 / result.msPerFrame, result.msPerFrame, result.medianMs,
                result.cpuMsPerFrame, library);
  std::string stages;
  for (const auto &stage : result.stages) {
    char part[96];
    std::snprintf(part, sizeof part, "%s%s %.1f ms", stages.empty() ? "" : ", ",
                  stage.first.c_str(), stage.second);
    stages += part;
  }
  // Goal column 25 * ms / 1000: 40 ms gives 1.00x, and values above 1 mean slower than 25 fps.
  std::printf("| demo-like frame (generator, silhouettes, concatenation, hidden lines, display) "
              "| %s, 800x600 | %s | stages with GL waits: %s | goal 25 fps: %.2fx |\n",
              soup.name.c_str(), text, stages.c_str(), 25.0 * result.msPerFrame / 1000.0);
  std::fflush(stdout);
}

// ---------------------------------------------------------------- profile loops

void profileLoop(const std::string &what, const Inputs &in, int frames)
{
  // Every profile target uses the 100k sphere, the only input main builds before profiling.
  const LibraryInput input(in.sphere100k);
  if (what == "build") {
    for (int k = 0; k < 20; ++k)
      input.build();
    return;
  }
  if (what == "loop") {
    const std::unique_ptr<WingedEdgeMesh> source = input.build();
    for (int k = 0; k < 8; ++k) {
      WingedEdgeMesh mesh;
      mesh = *source;
      mesh.subdivide(3, 1);
    }
    return;
  }
  if (what == "catmull" || what == "doosabin") {
    const std::unique_ptr<WingedEdgeMesh> source = input.build();
    for (int k = 0; k < 8; ++k) {
      WingedEdgeMesh mesh;
      mesh = *source;
      mesh.subdivide(what == "catmull" ? 2 : 1, 1);
    }
    return;
  }
  if (what == "silhouette") {
    const std::unique_ptr<WingedEdgeMesh> mesh = input.build();
    const std::vector<SbViewVolume> views = viewSweep();
    const SbMatrix identity = SbMatrix::identity();
    SfCompSilOrthoBF bruteForce;
    WEEdgeList edges;
    for (int k = 0; k < 40; ++k)
      for (const SbViewVolume &view : views) {
        edges.clear();
        bruteForce.compute(&view, &identity, mesh.get(), &edges, -1);
      }
    return;
  }
  if (what == "frame") {
    runFrames(in.sphere100k, frames); // the frames of the table's row
    return;
  }
  // An unknown target only prints this message; main still returns 0.
  std::fprintf(stderr, "unknown profile target %s\n", what.c_str());
}

} // namespace

int main(int argc, char **argv)
{
  Options options;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--rounds" && k + 1 < argc)
      options.rounds = std::max(1, std::atoi(argv[++k]));
    else if (arg == "--frames" && k + 1 < argc)
      options.frames = std::max(1, std::atoi(argv[++k]));
    else if (arg == "--profile" && k + 1 < argc)
      options.profile = argv[++k];
    else if (arg == "--only" && k + 1 < argc) {
      std::stringstream list(argv[++k]);
      std::string item;
      // Splits the list at commas; names that match no row select nothing.
      while (std::getline(list, item, ','))
        options.only.insert(item);
    } else {
      // Any unknown argument, or a flag without its value, prints usage and exits with status 2.
      std::fprintf(stderr,
                   "usage: %s [--rounds N] [--frames N] [--only build,destroy,subdivide,memory,"
                   "silhouette,frame] [--profile build|loop|catmull|doosabin|silhouette|frame]\n",
                   argv[0]);
      return 2;
    }
  }

  // Steady-state memory for every contender: freed memory stays in the heap
  // and is reused, instead of going back to the system and page-faulting in
  // again in whichever contender runs next (which made the peers' times
  // depend on what ran before them).
  mallopt(M_MMAP_MAX, 0);
  // The trim threshold at INT_MAX keeps free from returning the top of the heap to the system.
  mallopt(M_TRIM_THRESHOLD, INT_MAX);

  // Inventor is initialised before any of its fields or view volumes are made.
  SoDB::init();
  Lumivar::init();

  Inputs in;
  // Only this input is built before the profile check; the larger ones are made only when the
  // table runs.
  in.sphere100k = icosphere(71);
  if (!options.profile.empty()) {
    profileLoop(options.profile, in, options.frames);
    return 0;
  }
  in.sphere1M = icosphere(224);
  in.torus25k = torus(160, 80);

  std::printf("Peers:%s%s. Single thread, thread CPU time, medians of %d interleaved rounds.\n\n",
#if LUMIVAR_HAVE_CGAL
              " CGAL Surface_mesh",
#else
              " (no CGAL)",
#endif
#if LUMIVAR_HAVE_OPENMESH
              " OpenMesh TriMesh/PolyMesh",
#else
              " (no OpenMesh)",
#endif
              options.rounds);
  printHeader();
  // Table order is torus, 100k sphere, 1M sphere.
  const Soup *all[] = {&in.torus25k, &in.sphere100k, &in.sphere1M};
  // Memory first: its children fork from a process that has built nothing.
  if (options.wants("memory"))
    for (const Soup *soup : all)
      memoryRows(*soup);
  if (options.wants("build"))
    for (const Soup *soup : all)
      buildRows(*soup, soup == &in.sphere1M ? std::max(1, options.rounds / 2) : options.rounds);
  if (options.wants("destroy"))
    for (const Soup *soup : all)
      destroyRows(*soup, soup == &in.sphere1M ? std::max(1, options.rounds / 2) : options.rounds);
  if (options.wants("subdivide"))
    for (const Soup *soup : {&in.torus25k, &in.sphere100k})
      subdivisionRows(*soup, soup == &in.sphere100k ? std::max(1, options.rounds / 2 + 1)
                                                     : options.rounds);
  if (options.wants("silhouette"))
    for (const Soup *soup : {&in.sphere100k, &in.sphere1M})
      silhouetteRows(*soup, options.rounds);
  if (options.wants("frame"))
    frameRow(in.sphere100k, options.frames);
  return 0;
}

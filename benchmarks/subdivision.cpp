// One subdivision step on the demo's large sample model (a torus of 128000
// triangles): Loop and Catmull-Clark as the modification node runs them
// (refinement, triangulation, normals and the rebuild of the mesh). The
// rate counts input triangles per second.

#include "../examples/Varlo/models/SampleModels.h"

#include <Lumivar/Lumivar.h>
#include <Lumivar/mesh/CatmullClarkSubdivision.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/TriangleSubdivision.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// The large model as the generator node builds it from its scene file.
void loadLarge(WingedEdgeMesh &mesh)
{
  SoDB::init();
  Lumivar::init();
  std::ostringstream text;
  for (const lvmodels::Model &model : lvmodels::sampleModels())
    if (model.name == "large")
      lvmodels::writeInventor(text, model);
  const std::string scene = "#Inventor V2.1 ascii\nSoGenerateWingedEdge { " +
                            text.str().substr(text.str().find('\n')) + " }";
  SoInput in;
  in.setBuffer(scene.c_str(), scene.size());
  SoSeparator *root = SoDB::readAll(&in);
  root->ref();
  static_cast<SoGenerateWingedEdge *>(root->getChild(0))->generateWingedEdge();
  SoCallbackAction action;
  action.addPostCallback(
      SoGenerateWingedEdge::getClassTypeId(),
      [](void *data, SoCallbackAction *a, const SoNode *) {
        *static_cast<WingedEdgeMesh *>(data) = *SoWingedEdgeElement::get(a->getState());
        return SoCallbackAction::CONTINUE;
      },
      &mesh);
  action.apply(root);
  root->unref();
}

// mode 2 or 3; the mesh-level call adds the rebuild of the whole mesh
// after refining, which the scheme alone leaves out.
void subdivideLarge(benchmark::State &state, int mode, bool meshLevel)
{
  WingedEdgeMesh input;
  loadLarge(input);
  const double triangles = double(input.getNumFaces());
  int faces = 0;
  // The record pool grows in the first run and is reused afterwards: time
  // the steady state.
  {
    WingedEdgeMesh warmUp;
    warmUp = input;
    warmUp.subdivide(mode, 1);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto *mesh = new WingedEdgeMesh;
    *mesh = input;
    state.ResumeTiming();
    if (meshLevel)
      mesh->subdivide(mode, 1);
    else if (mode == 3)
      lmesh::triangleSubdivide(mesh->objects.front(), lmesh::TriangleScheme::Loop, 1, true);
    else
      lmesh::catmullClarkSubdivide(mesh->objects.front(), 1, true);
    faces = mesh->getNumFaces();
    state.PauseTiming();
    delete mesh;
    state.ResumeTiming();
  }
  state.counters["triangles"] = triangles;
  state.counters["result"] = faces;
  state.counters["triangles/s"] =
      benchmark::Counter(triangles * double(state.iterations()), benchmark::Counter::kIsRate);
}

void loopStep(benchmark::State &state)
{
  subdivideLarge(state, 3, state.range(0) != 0);
}

void catmullClarkStep(benchmark::State &state)
{
  subdivideLarge(state, 2, state.range(0) != 0);
}

} // namespace

// Argument 0: the scheme on the object; 1: the mesh-level step.
BENCHMARK(loopStep)->Arg(0)->Arg(1)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(catmullClarkStep)->Arg(0)->Arg(1)->MinTime(3.0)->Unit(benchmark::kMillisecond);

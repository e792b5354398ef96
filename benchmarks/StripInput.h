#ifndef LUMIVAR_BENCHMARKS_STRIPINPUT_H
#define LUMIVAR_BENCHMARKS_STRIPINPUT_H

// A part of a demo sample model as the fields addObjectFromStrips takes:
// strips cut at -1, normal index = coordinate index. Filled once outside
// the timing, so that a benchmark times the building alone.

#include "../examples/Varlo/models/SampleModels.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <memory>

namespace lvbench {

struct StripInput {
  SoMFVec3f coordinates, normals;
  SoMFInt32 coordIndex, normalIndex, stripLengths;

  explicit StripInput(const lvmodels::Part &part)
  {
    for (const lvmodels::Vec3 &p : part.points)
      coordinates.set1Value(coordinates.getNum(), SbVec3f(p[0], p[1], p[2]));
    for (const lvmodels::Vec3 &n : part.normals)
      normals.set1Value(normals.getNum(), SbVec3f(n[0], n[1], n[2]));
    int length = 0;
    for (int32_t index : part.coordIndex) {
      if (index < 0) {
        stripLengths.set1Value(stripLengths.getNum(), length);
        length = 0;
        continue;
      }
      coordIndex.set1Value(coordIndex.getNum(), index);
      normalIndex.set1Value(normalIndex.getNum(), index);
      ++length;
    }
  }

  void addTo(WingedEdgeMesh &mesh, int objectId) const
  {
    mesh.addObjectFromStrips(objectId, coordinates, coordIndex, normals, normalIndex,
                             stripLengths);
  }
};

// A mesh with one object per part of the model, object ids 0, 1, ...
inline std::unique_ptr<WingedEdgeMesh> meshOf(const lvmodels::Model &model)
{
  auto mesh = std::make_unique<WingedEdgeMesh>();
  int objectId = 0;
  for (const lvmodels::Part &part : model.parts)
    StripInput(part).addTo(*mesh, objectId++);
  return mesh;
}

} // namespace lvbench

#endif // LUMIVAR_BENCHMARKS_STRIPINPUT_H

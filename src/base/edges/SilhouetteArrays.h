#ifndef LUMIVAR_EDGES_SILHOUETTEARRAYS_H
#define LUMIVAR_EDGES_SILHOUETTEARRAYS_H

// Flat copies of what the brute-force silhouette classification reads, per
// object of one mesh: face normals (three floats per face, faces in list
// order), the first walk corner of every face (perspective test) and, per
// two-faced edge in list order, the pair of its face slots. A frame then
// runs two plain loops instead of walking the record lists.
//
// The arrays are built when first needed and kept while the mesh keeps its
// stamp and revision and each object its record counts and end records.

#include <Lumivar/edges/SilhouetteCore.h>

#include <cstdint>
#include <vector>

class SilhouetteArrays {
public:
  // Drops every object's arrays unless they were built from this mesh
  // state; call once per computation before the collect calls.
  void sync(const WingedEdgeMesh &mesh);

  // Enters into `set` (silhouette mark, counted when `count`) every
  // two-faced edge of `object` whose faces differ in
  // silhouette::positiveAlong(normal, direction), in edge list order: the
  // result of classifyOrthographic then collectFaceChanges, face words
  // untouched. `position` is the object's place in the mesh's list.
  void collectOrthographic(WingedEdgeObject &object, int position, const SbVec3f &direction,
                           SilhouetteSet &set, bool count);
  // The same with faces turned towards the eye (normal . (eye - P) > 0, P
  // the walk corner of the face's first edge; faces without one count as
  // turned away): classifyPerspective then collectFaceChanges.
  void collectPerspective(WingedEdgeObject &object, int position, const SbVec3f &eye,
                          SilhouetteSet &set, bool count);

  // Number of objects whose arrays were (re)built since construction.
  size_t getBuildCount() const { return builds; }

private:
  struct ObjectArrays {
    // What the arrays were built from.
    const WingedEdgeObject *object = nullptr;
    size_t faceCount = 0, edgeCount = 0;
    const void *ends[4] = {nullptr, nullptr, nullptr, nullptr};
    bool built = false;
    bool cornersBuilt = false;

    std::vector<float> normals;  // 3 per face slot
    std::vector<float> corners;  // 3 per face slot; NaN where none
    std::vector<const WEFace *> faceAt; // record per face slot
    std::vector<int32_t> pairs;  // 2 face slots per two-faced edge
    std::vector<WEEdge *> edges; // the two-faced edges, list order
    std::vector<uint8_t> side;   // per face slot, scratch of one frame
  };

  ObjectArrays &arraysFor(WingedEdgeObject &object, int position);
  static bool matches(const ObjectArrays &arrays, const WingedEdgeObject &object);
  void build(ObjectArrays &arrays, WingedEdgeObject &object);
  static void buildCorners(ObjectArrays &arrays);
  static void collectChanges(const ObjectArrays &arrays, SilhouetteSet &set, bool count);

  std::vector<ObjectArrays> objects;
  const WingedEdgeMesh *mesh = nullptr;
  int stamp = -1;
  unsigned revision = 0;
  size_t builds = 0;
};

#endif // LUMIVAR_EDGES_SILHOUETTEARRAYS_H

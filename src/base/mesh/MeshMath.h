#ifndef LUMIVAR_MESH_MESHMATH_H
#define LUMIVAR_MESH_MESHMATH_H

// Small vector helpers shared by the mesh sources (not part of the API).

#include <Inventor/SbLinear.h>

namespace lmesh {

// Unit vector of v, or (0,0,0) for a zero vector (no division by zero).
inline SbVec3f normalized(SbVec3f v)
{
  const float length = v.length();
  return length > 0.0f ? v / length : SbVec3f(0, 0, 0);
}

} // namespace lmesh

#endif

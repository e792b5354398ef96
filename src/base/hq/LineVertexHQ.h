#ifndef LUMIVAR_HQ_LINEVERTEXHQ_H
#define LUMIVAR_HQ_LINEVERTEXHQ_H

#include <Inventor/SbLinear.h>

// One line vertex of an HQ outline: a disk of radius halfWidth at position,
// joined to the next vertex of its stretch by the two outer common tangents.
// The tangent on the u1 side runs from position + halfWidth * u1 to the next
// position + nextHalfWidth * u1, the same on the u2 side.
//
// next, length, the angles and the widths are in true pixels (NDC x window
// size / 2, origin at the window centre, y up). position is the same pixel
// point with z 0 for the file outputs, the world point for the line shape.
struct LineVertexHQ {
  SbVec3f position = SbVec3f(0, 0, 0);
  SbVec2f next = SbVec2f(0, 0); // to the next vertex; (0, 0) ends a stretch
  SbVec2f u1 = SbVec2f(1, 0);   // (cos a1, sin a1)
  SbVec2f u2 = SbVec2f(1, 0);   // (cos a2, sin a2)
  float a1 = 0.0f;              // radians: direction of next + arccos(dw / length)
  float a2 = 0.0f;              // radians: direction of next - arccos(dw / length)
  float halfWidth = 0.0f;       // may be 0 or negative (invisible)
  float length = 0.0f;          // |next|
  float density = 1.0f;         // 0 .. 1
};

#endif // LUMIVAR_HQ_LINEVERTEXHQ_H

#ifndef LUMIVAR_EFFECTS_FEEDBACKRECORDS_H
#define LUMIVAR_EFFECTS_FEEDBACKRECORDS_H

#include <functional>

namespace lmv {

// Walks the records of a GL feedback buffer of type GL_3D (vertices of 3
// floats) and calls `polygon` for every polygon record with its vertex
// count and its first vertex. Other records are skipped with the data the
// feedback format gives them. The walk stops at the first unknown token or
// at a record that does not fit in `count` floats. Returns the number of
// polygons reported.
int forEachFeedbackPolygon(const float *buffer, int count,
                           const std::function<void(int numVertices, const float *vertices)> &polygon);

} // namespace lmv

#endif // LUMIVAR_EFFECTS_FEEDBACKRECORDS_H

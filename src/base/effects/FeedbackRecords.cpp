/*
 * Walks a GL_3D feedback buffer one record at a time, advancing the float index `at`, and passes
 * each polygon record's vertices to the callback as a pointer into the buffer.
 */
#include <Lumivar/effects/FeedbackRecords.h>

#include <GL/gl.h>

namespace lmv {

int forEachFeedbackPolygon(const float *buffer, int count,
                           const std::function<void(int numVertices, const float *vertices)> &polygon)
{
  const int vertexSize = 3;
  int polygons = 0;
  int at = 0;
  while (at < count) {
    // Tokens are stored as floats, and the cast recovers the enum value; a line record, for
    // example, uses 1 token float plus 6 vertex floats.
    const int token = int(buffer[at++]);
    int skip = 0;
    switch (token) {
    case GL_PASS_THROUGH_TOKEN:
      skip = 1;
      break;
    case GL_POINT_TOKEN:
    case GL_BITMAP_TOKEN:
    case GL_DRAW_PIXEL_TOKEN:
    case GL_COPY_PIXEL_TOKEN:
      skip = vertexSize;
      break;
    case GL_LINE_TOKEN:
    case GL_LINE_RESET_TOKEN:
      skip = 2 * vertexSize;
      break;
    case GL_POLYGON_TOKEN: {
      if (at >= count)
        return polygons;
      const float n = buffer[at++];
      // The negated test also rejects a NaN count, and the size check compares in float.
      if (!(n >= 0.0f) || n * vertexSize > float(count - at))
        return polygons;
      const int numVertices = int(n);
      polygon(numVertices, buffer + at);
      ++polygons;
      skip = numVertices * vertexSize;
      break;
    }
    default:
      return polygons;
    }
    if (skip > count - at)
      return polygons;
    at += skip;
  }
  return polygons;
}

} // namespace lmv

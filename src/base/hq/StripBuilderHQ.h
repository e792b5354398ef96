#ifndef LUMIVAR_HQ_STRIPBUILDERHQ_H
#define LUMIVAR_HQ_STRIPBUILDERHQ_H

#include <Lumivar/hq/OutlineWalkerHQ.h>

#include <Inventor/SbLinear.h>

#include <vector>

// The filled form of the HQ line shape: each solid stretch of a walked
// vertex list becomes one triangle strip (round caps and joins, the disks'
// outer tangents), each dot a triangle fan. Records carry world positions;
// widths and angles are in true pixels, and every strip vertex is the world
// point that projects to its pixel offset from its record (unproject).
// Arcs use at most `resolution` pixels of arc per piece and at least one
// piece per quarter turn.
class StripBuilderHQ : public OutlineWalkerHQ {
public:
  StripBuilderHQ();

  // transform = model x view x projection; window size in pixels;
  // resolution is clamped to at least 1e-3 pixels.
  void setView(const SbMatrix &transform, int windowWidth, int windowHeight, float resolution);
  float resolution() const { return resolution_; }

  // The world point at `point`'s depth that projects `offset` true pixels
  // away from it.
  SbVec3f unproject(const SbVec3f &point, const SbVec2f &offset) const;

  // Sides of a dot fan of radius r.
  int fanSides(float radius) const;

protected:
  // One finished stretch: vertices and indices of a triangle strip.
  virtual void drawStrip(const std::vector<SbVec3f> &vertices, const std::vector<int> &indices) = 0;
  // One dot: the vertices of a triangle fan (a closed polygon).
  virtual void drawFan(const std::vector<SbVec3f> &vertices) = 0;

  void startStretch(const LineVertexHQ &p, const LineVertexHQ &q) override;
  void join(const LineVertexHQ &prev, const LineVertexHQ &cur, const LineVertexHQ &next) override;
  void endStretch(const LineVertexHQ &p, const LineVertexHQ &q) override;
  void dot(const SbVec3f &centre, float radius) override;

private:
  // Points on one side of the line: pixel offsets from the record.
  using Side = std::vector<SbVec2f>;
  void arcPoints(Side &side, float from, float to, float h) const;
  // Appends pairs across the line, the shorter side repeating its points.
  void appendPairs(const LineVertexHQ &v, const Side &u1, const Side &u2);
  void appendPoint(const LineVertexHQ &v);
  int addVertex(const LineVertexHQ &v, const SbVec2f &offset);

  SbMatrix transform_ = SbMatrix::identity();
  SbMatrix inverse_ = SbMatrix::identity();
  float halfWidth_ = 1.0f;
  float halfHeight_ = 1.0f;
  float resolution_ = 2.0f;
  std::vector<SbVec3f> vertices_;
  std::vector<int> indices_;
  std::vector<SbVec3f> fan_;
};

#endif // LUMIVAR_HQ_STRIPBUILDERHQ_H

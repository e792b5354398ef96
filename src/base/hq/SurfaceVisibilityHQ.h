#ifndef LUMIVAR_HQ_SURFACEVISIBILITYHQ_H
#define LUMIVAR_HQ_SURFACEVISIBILITYHQ_H

#include <Inventor/SbLinear.h>

#include <vector>

class SbHeModelHQ;

// Which points of a model's surface the eye sees. The triangles are cut at
// the near plane (and at a band around the window) before the perspective
// divide, projected once and binned into a grid of screen cells; a query
// casts the viewing ray through the point's exact screen position against
// the triangles of its cell. A point is seen when no triangle crosses the
// ray more than the tolerance in front of it. The triangles'
// winding plays no part: the eye sees both sides of a sheet, and the front
// of a closed part hides its back.
//
// Plain geometry, no GL: every output that asks gets the same answer.
class SurfaceVisibilityHQ {
public:
  SurfaceVisibilityHQ();

  // transform: object space -> clip space (model x viewing x projection);
  // width x height: the window in pixels. Triangles are corner indices,
  // three per triangle; bad indices and corners that are not finite leave
  // the triangle out. tolerance > 0 is in model units; otherwise each point
  // takes a quarter of the size of a pixel at its depth (model units), so
  // that parts far away leave it alone.
  void build(const std::vector<SbVec3f> &corners, const std::vector<int> &triangles,
             const SbMatrix &transform, int width, int height, float tolerance = 0);
  // The half-edge model's triangles.
  void build(const SbHeModelHQ &model, const SbMatrix &transform, int width, int height,
             float tolerance = 0);

  bool empty() const { return tris_.empty(); }
  // Screen triangles held: a triangle cut at the near plane or the band
  // may become several, one wholly outside none.
  int numTriangles() const { return int(tris_.size()); }
  // The tolerance given to build(); 0 when it follows each point's depth.
  float tolerance() const { return tolerance_; }

  // The point (object space) lies on or before the surface the eye sees.
  bool visible(const SbVec3f &point) const;

private:
  // Squared length (model units) of one pixel beside the point at its
  // depth; w: the point's clip-space w.
  double pixelSq(const SbVec3f &point, double w) const;

  struct Tri {
    float x[3], y[3]; // true pixels from the window centre
    double z[3];      // NDC depth
  };

  std::vector<Tri> tris_;
  std::vector<int> cellStart_; // per cell the first entry in cellTris_; one more at the end
  std::vector<int> cellTris_;
  double transform_[4][4];
  double inverse_[4][4];
  double pixelX_[4] = {}, pixelY_[4] = {}; // rows of inverse_ over half the window size
  float halfWidth_ = 0, halfHeight_ = 0;
  float gridX0_ = 0, gridY0_ = 0, cellSize_ = 8;
  int gridW_ = 0, gridH_ = 0;
  float tolerance_ = 0;
};

#endif // LUMIVAR_HQ_SURFACEVISIBILITYHQ_H

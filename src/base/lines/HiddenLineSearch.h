#ifndef LUMIVAR_LINES_HIDDENLINESEARCH_H
#define LUMIVAR_LINES_HIDDENLINESEARCH_H

#include <cstdint>
#include <vector>

class SoGSVisibility;
class SoState;
class SoStroke;

// Where the hidden-line search gets depth-buffer values from: the GL depth
// buffer in rendering, a synthetic image in tests.
class DepthReader {
public:
  virtual ~DepthReader();
  // Writes the depth values of the window pixels x .. x + width - 1,
  // y .. y + height - 1 (origin lower left) into `values`, row by row from
  // the bottom. Pixels outside the window may be left unwritten.
  virtual void readDepth(int x, int y, int width, int height, float *values) = 0;
};

// A stroke coordinate projected to the window: x, y in window pixels (y
// up) and the depth in [0, 1], comparable with depth-buffer values; w is
// the clip-space w of the projection (1 in parallel views), which maps a
// window-space parameter back to object space.
struct WindowPoint {
  double x;
  double y;
  double depth;
  double w = 1.0;
};

// The visibility search of the hidden-line removal, on a depth cache that
// is read lazily in 32 x 32 tiles around the pixels actually tested. The
// cache storage is kept between passes and reallocated only when the
// viewport size changes.
class HiddenLineSearch {
public:
  HiddenLineSearch(void);

  // The viewport in window pixels (right = left + width, upper = lower +
  // height). Pixels outside it are hidden.
  void setViewport(int left, int lower, int width, int height);

  // The hidden-line pass on `stroke`, whose coordinates project to
  // `points` (one per coordinate): every vertex and every sample taken each
  // `maximalError` window pixels along a segment is tested against the
  // depth buffer; where visibility changes, a vertex is inserted (found by
  // bisection, priority 1). Writes per list position 1 visible, 0 hidden,
  // -1 separator into the stroke's visibility attribute (found or created
  // with `state`) and attaches it; the pass is finished but not published.
  // Single-vertex polylines are kept, empty ones dropped. Returns FALSE and
  // leaves the stroke unchanged when the points lie outside the viewport.
  bool run(SoStroke &stroke, const std::vector<WindowPoint> &points, float maximalError,
           SoState *state);

  // Sets the cache rectangle around the points (one pixel wider on each
  // side, clipped to the viewport) and marks every entry not loaded. FALSE
  // when the rectangle is empty (the points lie outside the viewport).
  bool beginPass(const std::vector<WindowPoint> &points);
  // Loads the 32 x 32 tile of the cache that holds window pixel (x, y).
  void readDepthBuffer(int x, int y);
  // Visible when the largest depth-buffer value of the 3 x 3 pixels around
  // (x, y) is at least `depth`; pixels outside the viewport are hidden.
  bool isVisible(int x, int y, double depth);
  // The parameter in [low, high] of segment start -> end at which the
  // visibility changes from `lowVisible`, bisected down to about a pixel.
  double findTransition(const WindowPoint &start, const WindowPoint &end, double low,
                        double high, bool lowVisible);

  DepthReader *reader;

private:
  // Cache entry of window pixel (x, y), or null outside the storage.
  float *entry(int x, int y);
  void sampleSegment(SoStroke &stroke, int32_t from, int32_t to, float step);
  void insertTransition(SoStroke &stroke, int32_t from, int32_t to, double t, bool visible);

  int viewLeft, viewRight, viewLower, viewUpper;
  int viewWidth, viewHeight;
  int cacheLeft, cacheRight, cacheLower, cacheUpper;
  int cacheWidth, cacheHeight;
  std::vector<float> cache;
  std::vector<float> tile;

  // State of the pass that `run` is doing.
  const std::vector<WindowPoint> *passPoints;
  std::vector<char> vertexVisible;
  SoGSVisibility *visibility;
};

#endif // LUMIVAR_LINES_HIDDENLINESEARCH_H

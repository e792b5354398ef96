#ifndef LUMIVAR_HQ_STREAMLINETRACERHQ_H
#define LUMIVAR_HQ_STREAMLINETRACERHQ_H

// Evenly spaced streamlines over a half-edge model along a line field (one
// direction per vertex, defined up to sign): lines are seeded at triangle
// centroids and beside earlier lines, traced both ways triangle by
// triangle, kept a separation apart by a StrokeCollider, and given a taper
// per vertex that says how close the neighbouring lines come. Runs without
// a scene graph; SoStreamlinerHQ publishes the results.

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/StrokeCollider.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class Pool;

class StreamlineTracerHQ {
public:
  typedef SbHeModelHQ::Triangle Triangle;
  typedef SbHeModelHQ::HalfEdge HalfEdge;

  enum TaperMethod { TM_NONE = 0, TM_SPHERE = 1, TM_PLANE = 2, TM_PLANE_AVG = 3 };

  // The user's settings: lengths are fractions of the model's largest
  // bounding-box extent, angles in degrees; values at or below 1e-6 mean
  // "default" or "no limit" as noted.
  struct Settings {
    float separation = 0.02f;  // seperationDist
    float probe = 0.024f;      // probeDist
    float sharpEdge = 115.0f;  // <= 1e-6: lines cross every edge
    float maxBend = -1.0f;     // <= 1e-6: no limit
    float minLength = -1.0f;   // <= 1e-6: 1e-6 world units
    float maxLength = -1.0f;   // <= 1e-6: no limit
    float stepSize = -1.0f;    // <= 1e-6: a quarter of the separation
    TaperMethod taper = TM_PLANE;
  };

  // Settings scaled to world units for one model.
  struct Parameters {
    float separation = 0, separationSq = 0;
    float probeDistance = 0, probeDistanceSq = 0;
    float sharpCosine = -2;  // an edge may be crossed while n0 . n1 + 1e-6 >= this
    float bendLimit = 0;     // degrees
    float minLength = 0, maxLength = 0;
    float step = 0;             // at most the model's extent
    float minSegmentLength = 0; // shorter pieces are joined to the next one
    float extent = 0;           // the model's largest extent
    TaperMethod taper = TM_PLANE;
  };
  // L: the largest extent of the model's bounding box.
  static Parameters scaled(const Settings &settings, float L);

  // A point from which a line is to be traced.
  struct Seed {
    SbVec3f position{0, 0, 0};
    SbVec3f direction{0, 0, 0};
    const Triangle *triangle = nullptr;
  };
  // Counts the live seeds.
  static Pool &seedPool;
  static Seed *newSeed(const SbVec3f &position, const SbVec3f &direction,
                       const Triangle *triangle);

  // Bounds of one computation: tracing stops (with a console line) once
  // the points or the lines reach them.
  size_t maxPoints = size_t(1) << 22;
  size_t maxLines = size_t(1) << 20;

  // Outputs of the last computation. indices: each line closed by -1;
  // triangles and tapers: one per non-negative index, in index order
  // (tapers empty for TM_NONE).
  std::vector<SbVec3f> points;
  std::vector<int32_t> indices;
  std::vector<const Triangle *> triangles;
  std::vector<float> tapers;
  int lineCount = 0;
  int segmentCount = 0; // line vertices minus lines
  bool limitReached = false;

  StreamlineTracerHQ();
  ~StreamlineTracerHQ();
  StreamlineTracerHQ(const StreamlineTracerHQ &) = delete;
  StreamlineTracerHQ &operator=(const StreamlineTracerHQ &) = delete;

  // Traces all lines over a linked model with `flow[v]` the field
  // direction at vertex id v (flow must cover every vertex id); prints the
  // "SoStreamlinerHQ" progress line. Replaces the outputs.
  void compute(const SbHeModelHQ &model, const std::vector<SbVec3f> &flow,
               const Parameters &parameters);
  void clearOutput();

  // The steps of tracing, on the model and field of the running
  // computation (public so that tests can drive them).
  // Traces one line from a seed both ways; a line of at least the minimum
  // length is appended to the outputs, its segments move into `collider`,
  // its side seeds join the seed queue and lineCount grows.
  void traceStreamline(const SbVec3f &position, const SbVec3f &direction, const Triangle *triangle,
                       StrokeCollider &collider, int &lines);
  // Runge-Kutta direction for a step of length h from P along D on T.
  SbVec3f stepAlongFlow(const Triangle *T, const SbVec3f &P, const SbVec3f &D, float h);
  // The field found `distance` ahead along D (walking over edges), carried
  // back into T's plane.
  SbVec3f sampleFlowAhead(const Triangle *T, const SbVec3f &P, const SbVec3f &D, float distance);
  // Moves a branch that exits T through half-edge e at edge parameter t
  // into the neighbour: position, direction and triangle (null when the
  // branch must stop there), with the turn added to bend (degrees).
  void crossEdge(float t, const HalfEdge *e, SbVec3f &P, SbVec3f &D, const Triangle *&T,
                 float &bend);
  // The field at P on T, each corner's direction aligned with D; D becomes
  // the result, projected into T's plane and normalized.
  void interpolateFlowAligned(const SbVec3f &P, SbVec3f &D, const Triangle *T);
  // The field at P on T for a new seed (corners aligned with the corner of
  // smallest weight).
  SbVec3f interpolateFlow(const SbVec3f &P, const Triangle *T);
  // Walks the surface from A along D until the probe distance (straight
  // line) from A; false at a border, a sharp edge or a stall.
  bool walkToProbe(const SbVec3f &A, const SbVec3f &D, SbVec3f &P, const Triangle *&T);
  // Seeds a probe distance to both sides of the line at P, where neither
  // collider has a segment near.
  void spawnSideSeeds(const SbVec3f &P, const SbVec3f &D, const Triangle *T,
                      const StrokeCollider &collider, const StrokeCollider &lineCollider,
                      std::deque<Seed *> &queue);

  // Taper at a line vertex: 0 where another line comes within the
  // separation, 1 where none comes within the probe distance.
  float taperSphere(const SbVec3f &point, const SbVec3f &direction, const Triangle *triangle,
                    StrokeCollider &collider, int line);
  float taperPlane(const SbVec3f &point, const SbVec3f &direction, const Triangle *triangle,
                   StrokeCollider &collider, int line);
  float taperPlaneAvg(const SbVec3f &point, const SbVec3f &direction, const Triangle *triangle,
                      StrokeCollider &collider, int line);

  // Sets the model, field and parameters that the steps above use (compute
  // does this itself).
  void begin(const SbHeModelHQ &model, const std::vector<SbVec3f> &flow,
             const Parameters &parameters);

private:
  struct Branch;
  struct EdgeFrame;

  SbVec3f flowAt(const SbHeModelHQ::Vertex *vertex) const;
  // The triangle across half-edge e, or null at a border or where the
  // neighbour has no usable normal (treated as a border).
  static const Triangle *across(const HalfEdge *e);
  // Smallest exit along D from P within T no farther than l; returns the
  // exit edge index (0-2) or -1, and shortens l.
  static int exitSearch(const EdgeFrame &frame, const SbVec3f &P, const SbVec3f &D, float &l);
  // The triangle a walk along D enters through edge k of frame (T itself
  // when D turns back into it, null at a border).
  static const Triangle *nextTriangle(const EdgeFrame &frame, int k, const SbVec3f &D);
  void computeTapers(StrokeCollider &collider);
  void clearSeeds();

  const SbHeModelHQ *model_ = nullptr;
  const std::vector<SbVec3f> *flow_ = nullptr;
  Parameters p_;
  std::deque<Seed *> seedQueue_;
  // Reused from line to line.
  std::deque<int32_t> lineVertices_;
  std::deque<const Triangle *> lineTriangles_;
  std::vector<SbVec3f> linePoints_;
  std::deque<Seed *> sideSeeds_;
  std::unique_ptr<StrokeCollider> lineCollider_;
  // The last positions and triangles of both branches: branch 0 at the
  // front, branch 1 at the back.
  struct QueuedPoint {
    SbVec3f position;
    const Triangle *triangle;
  };
  std::deque<QueuedPoint> recent_;
};

#endif // LUMIVAR_HQ_STREAMLINETRACERHQ_H

#ifndef LUMIVAR_HQ_SBFLOWFIELDHQ_H
#define LUMIVAR_HQ_SBFLOWFIELDHQ_H

// A line field over a half-edge model: one unit direction per vertex, in
// its tangent plane and defined up to sign, along which the streamliner
// traces. Built from the principal curvature directions, then edited: the
// free (not fixed) directions are smoothed (relax), flipped by a quarter
// turn where that fits their neighbours better (unify), turned by a user
// angle (rotate) or aligned all together by minimising an energy with
// L-BFGS-B (optimize). select() chooses which vertices are free.
//
// Every operation takes the model the field is meant for and does nothing
// unless the field was built for it (modelStamp == model's stamp). An edit
// that changes a direction renews `stamp`.
//
// Angles between neighbouring directions are measured in a tangent frame
// per half-edge (frameAngle): at the origin o of a half-edge to p, t is the
// part of o - p perpendicular to o's normal, turned to point from the lower
// to the higher vertex id, b = t x normal, and a vector's angle is
// atan2(b.v, t.v). The edge angle of a half-edge is the angle of the
// target's direction in the target's frame minus that of the origin's
// direction, reduced into [-pi/2, pi/2] (directions have no sign).

#include <cstddef>
#include <unordered_map>
#include <vector>

#include <Lumivar/hq/SbHeModelHQ.h>

#include <Inventor/SbLinear.h>

class Pool;
class ProgressMeter;
class SbCurvatureHQ;

// The field at one vertex.
struct FlowDirectionHQ {
  SbVec3f direction{0, 0, 0};      // unit, in the tangent plane
  SbVec3f crossDirection{0, 0, 0}; // the other principal direction, or direction x normal
  bool fixed = false;              // TRUE: edits leave the direction alone
  float weight = 0.0f;             // selection measure of the weighting modes
};

class SbFlowFieldHQ {
public:
  typedef SbHeModelHQ::Vertex Vertex;
  typedef SbHeModelHQ::HalfEdge HalfEdge;
  typedef SbHeModelHQ::Triangle Triangle;
  // Edge angle per half-edge (radians); a missing half-edge reads as 0.
  typedef std::unordered_map<const HalfEdge *, float> EdgeAngles;

  enum SelectMode {
    SM_ALL = 0,         // every direction free
    SM_INVERSE = 1,     // every fixed flag inverted
    SM_TENSION_GEO = 2, // free where the tension within a sphere is high
    SM_TENSION_N = 3,   // free where the tension of the ring is high
    SM_SHAPE_IDX = 4    // fixed on ridge- and valley-like vertices
  };

  // Upper bound of the minimiser's iterations in optimize().
  static constexpr int MAX_OPTIMIZE_ITERATIONS = 10000;

  static Pool &vertexPool;

  std::vector<FlowDirectionHQ *> records; // index = vertex id
  int stamp = 0;
  int modelStamp = 0;

  // An empty field with fresh stamps, which match no model.
  SbFlowFieldHQ();
  ~SbFlowFieldHQ();
  SbFlowFieldHQ(const SbFlowFieldHQ &) = delete;
  SbFlowFieldHQ &operator=(const SbFlowFieldHQ &) = delete;

  // Rebuilds the records from a curvature computed for the model: each
  // direction is the principal direction of the larger curvature where the
  // mean curvature is >= 0, else that of the smaller; degenerate
  // (umbilic) vertices are turned to fit their neighbours by optimize, then
  // exactly those are fixed. Nothing happens when the curvature is not the
  // model's.
  void build(const SbHeModelHQ *model, const SbCurvatureHQ *curvature);
  // Frees the records and renews both stamps (nothing when empty).
  void clear();
  // Turns every free direction about its vertex normal by `degrees`
  // (right-hand rule). |degrees| < 1e-6 and non-finite angles do nothing.
  void rotate(const SbHeModelHQ *model, float degrees);
  // One smoothing step: each free direction turns by the mean edge angle
  // of its ring, all computed from the directions before the step.
  void relax(const SbHeModelHQ *model);
  // Quarter-turn flips, vertex by vertex in id order, where a flip lowers
  // the local energy (direction and crossDirection swap).
  void unify(const SbHeModelHQ *model);
  // Minimises, over one rotation angle per free vertex, the energy
  // -sum over the free vertices' rings of cost (cos phi + 1) +
  // (cos(2E - phi) + 1), phi = twice the angle difference across the edge;
  // prints the iteration count and the energy before and after. Skipped
  // when nothing is free or the starting energy is not finite. The
  // minimiser runs at most MAX_OPTIMIZE_ITERATIONS iterations.
  void optimize(const SbHeModelHQ *model, float cost);
  // Sets the fixed flags by mode (SelectMode); the weighting modes 2 to 4
  // write `weight` and then apply setTolerance(tolerance). radius is a
  // fraction of the model's largest extent (mode 2).
  void select(const SbHeModelHQ *model, const SbCurvatureHQ *curvature, int mode,
              float tolerance, float radius);
  // fixed := weight < tolerance x the largest weight. Weights that are not
  // finite or hold the "no neighbourhood" marker (FLT_MAX) take no part in
  // the largest weight.
  void setTolerance(float tolerance);

  // Iterations of the last minimiser run (0 before the first).
  int lastIterations() const { return lastIterations_; }

  // Edge angles of every triangle half-edge and its twin.
  void computeEdgeAngles(const SbHeModelHQ *model, EdgeAngles &angles) const;
  // -sum over v's ring of (1 + cos(2 (E(h) - (theta(target) - theta(v))))).
  double localEnergy(const Vertex &vertex, const std::vector<double> &theta,
                     const EdgeAngles &angles) const;

  // Angle of v in the frame of the half-edge from `origin` to `target`.
  static float frameAngle(const Vertex &origin, const Vertex &target, const SbVec3f &v);
  // delta reduced by multiples of pi into [-pi/2, pi/2] (single precision);
  // a non-finite delta gives 0.
  static float reduceHalfTurn(float delta);
  // v turned by alpha radians about the unit axis (right-hand rule).
  static SbVec3f rotateAboutAxis(const SbVec3f &v, const SbVec3f &axis, float alpha);
  // The fraction of segment ab inside the sphere of squared radius r2 about c.
  static float segmentSphereFraction(const SbVec3f &a, const SbVec3f &b, const SbVec3f &c,
                                     float r2);

private:
  bool isBuiltFor(const SbHeModelHQ *model) const;
  // Turns record i's direction about the normal by alpha and sets
  // crossDirection := direction x normal; false (nothing done) for a zero
  // normal.
  bool turn(FlowDirectionHQ &record, const SbVec3f &normal, float alpha);
  void selectTensionGeo(const SbHeModelHQ *model, float radius, ProgressMeter &progress);
  void selectTensionRing(const SbHeModelHQ *model);
  void selectShapeIndex(const SbCurvatureHQ *curvature);

  int lastIterations_ = 0;
};

#endif // LUMIVAR_HQ_SBFLOWFIELDHQ_H

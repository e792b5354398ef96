/*
 * Bridges an Inventor traversal state to computeLineScalarsHQ. computeScalars checks that the
 * elements it reads are enabled, collects coordinates, line indices, triangles, taper and the view
 * volume's matrix into a LineScalarSetHQ, wraps the half-edge model and its curvature in a
 * ModelSurface, and runs the shared computation with the compiled expression, leaving new values
 * in result. enableElements must run first for those checks to pass; Parser, evaluate and print
 * only forward to the expression.
 */
#include <Lumivar/hq/LineSthScalarEngineHQ.h>

#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/SoCurvatureElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineTaperElementHQ.h>
#include <Lumivar/hq/SoLineTriangleElementHQ.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/misc/SoState.h>

#include <cmath>

namespace {

SbVec3f unit(const SbVec3f &v)
{
  const float length = v.length();
  // Zero, NaN and infinite lengths give a zero vector instead of dividing.
  if (!(length > 0.0f) || !std::isfinite(length))
    return SbVec3f(0.0f, 0.0f, 0.0f);
  return v / length;
}

// The half-edge model's surface under the line vertices: each vertex's
// triangle from the triangle list, normals and curvature sums interpolated
// over it. Curvature records count only when they were computed from this
// model, and only for vertex ids they cover.
class ModelSurface : public LineSurfaceHQ {
public:
  // Curvature records are matched to the model by stamp once, when the surface is built for one
  // computeScalars call.
  ModelSurface(SoState *state, const SbHeModelHQ &model, const SbCurvatureHQ &curvature,
               const SbHeModelHQ::Triangle *const *triangles, int numTriangles)
      : state_(state), curvature_(curvature), curvatureFits_(curvature.modelStamp == model.stamp),
        triangles_(triangles), numTriangles_(numTriangles)
  {
  }

  void sample(int k, const SbVec3f &point, bool wantNormal, bool wantCurvature, SbVec3f &normal,
              float &curvatureSum) const override
  {
    // Without a triangle or any of its corners the outputs stay as the caller set them, a zero
    // normal and a zero sum.
    const SbHeModelHQ::Triangle *t = k < numTriangles_ ? triangles_[k] : nullptr;
    if (!t || !t->corners[0] || !t->corners[1] || !t->corners[2])
      return;
    float u = 0.0f;
    float v = 0.0f;
    t->barycentric(point, u, v);
    // Corner 0 takes the remaining weight; u = 0.2 and v = 0.3 give w = 0.5.
    const float w = 1.0f - u - v;
    if (wantNormal)
      normal = unit(t->corners[0]->normal * w + t->corners[1]->normal * u +
                    t->corners[2]->normal * v);
    if (wantCurvature)
      curvatureSum = w * sumAt(*t->corners[0]) + u * sumAt(*t->corners[1]) +
                     v * sumAt(*t->corners[2]);
  }

  float normalizedDepth(const SbVec3f &point) const override
  {
    return SoLineModifier::normalizedDepth(state_, point);
  }

private:
  float sumAt(const SbHeModelHQ::Vertex &vertex) const
  {
    // A stale curvature set, an id outside the records or a missing record adds nothing to the
    // sum.
    if (!curvatureFits_ || vertex.id < 0 || size_t(vertex.id) >= curvature_.records.size())
      return 0.0f;
    const CurvatureInfoHQ *info = curvature_.records[size_t(vertex.id)];
    return info ? info->maxCurvature + info->minCurvature : 0.0f;
  }

  SoState *state_;
  const SbCurvatureHQ &curvature_;
  bool curvatureFits_;
  const SbHeModelHQ::Triangle *const *triangles_;
  int numTriangles_;
};

template <class Element>
void enableInBoth()
{
  // Registers the element type only while it is still the bad type, so repeated calls do not
  // initialise it again.
  if (Element::getClassTypeId() == SoType::badType())
    Element::initClass();
  SO_ENABLE(SoGLRenderAction, Element);
  SO_ENABLE(SoCallbackAction, Element);
}

} // namespace

LineSthScalarEngineHQ::LineSthScalarEngineHQ()
{
}

LineSthScalarEngineHQ::~LineSthScalarEngineHQ()
{
}

bool LineSthScalarEngineHQ::Parser(const char *text)
{
  // A null text compiles as the empty expression.
  return expression.compile(text ? text : "");
}

float LineSthScalarEngineHQ::evaluate(const ScalarProgramHQ::Variables &variables) const
{
  return expression.evaluate(variables);
}

void LineSthScalarEngineHQ::print() const
{
  expression.print();
}

void LineSthScalarEngineHQ::enableElements(void)
{
  enableInBoth<SoLineCoordinateIndexElement>();
  enableInBoth<SoLineTriangleElementHQ>();
  enableInBoth<SoHeModelElementHQ>();
  enableInBoth<SoCurvatureElementHQ>();
  enableInBoth<SoLineTaperElementHQ>();
  SO_ENABLE(SoGLRenderAction, SoViewVolumeElement);
  SO_ENABLE(SoCallbackAction, SoViewVolumeElement);
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
}

int LineSthScalarEngineHQ::computeScalars(int method, int apply, bool workInPlace, float value,
                                          float *input, int inputCount, SoState *state)
{
  const int coordIndex = SoCoordinateElement::getClassStackIndex();
  const int viewIndex = SoViewVolumeElement::getClassStackIndex();
  const SoLineCoordinateIndexElement *lineIndices = SoLineCoordinateIndexElement::getInstance(state);
  // Any of these disabled means the line set cannot be read, reported as code 3 like an unknown
  // method.
  if (!lineIndices || !state->isElementEnabled(coordIndex) ||
      !state->isElementEnabled(viewIndex) ||
      !state->isElementEnabled(SoLineTriangleElementHQ::getClassStackIndex()) ||
      !state->isElementEnabled(SoLineTaperElementHQ::getClassStackIndex()))
    return 3;
  const SbHeModelHQ *model = SoHeModelElementHQ::get(state);
  const SbCurvatureHQ *curvature = SoCurvatureElementHQ::get(state);
  // The model and curvature are fetched even for methods that need neither, so they must be
  // present for every method.
  if (!model || !curvature)
    return 3;

  int32_t numTriangles = 0;
  const SbHeModelHQ::Triangle *const *triangles = nullptr;
  SoLineTriangleElementHQ::get(state, numTriangles, triangles);
  int32_t numTaper = 0;
  const float *taper = nullptr;
  SoLineTaperElementHQ::get(state, numTaper, taper);
  const SoCoordinateElement *coords = SoCoordinateElement::getInstance(state);

  LineScalarSetHQ lines;
  // Non-3D coordinates leave coords null, which computeLineScalarsHQ reports as code 2.
  if (coords->is3D()) {
    lines.coords = coords->getArrayPtr3();
    lines.numCoords = coords->getNum();
  }
  lines.indices = lineIndices->indices;
  lines.numIndices = lineIndices->numIndices;
  // A null triangle list counts as zero triangles, failing with code 2 only when normals or
  // curvature are wanted.
  lines.numTriangles = triangles ? numTriangles : 0;
  lines.taper = taper;
  lines.numTaper = taper ? numTaper : 0;
  lines.viewMatrix = SoViewVolumeElement::get(state).getMatrix();

  const ModelSurface surface(state, *model, *curvature, triangles, lines.numTriangles);
  // On code 1 the values land in the member result; on 0 they were written into input.
  return computeLineScalarsHQ(expression, method, apply, workInPlace, value, input, inputCount,
                              lines, surface, result);
}

/*
 * Traces streamlines over the half-edge model along the state's flow field and publishes them to
 * the nodes below as coordinates, line indices, one model triangle per line vertex and per-vertex
 * tapers. doAction reads the model and field elements, computeLines checks that the field belongs
 * to that model and retraces only when a stamp or a setting changed, and the tracer's arrays are
 * then published without copying. currentSettings turns the fields into tracer settings, replacing
 * non-finite values with defaults and reporting each field once. GLRender drops render caches
 * before doing the same.
 */
#include <Lumivar/hq/SoStreamlinerHQ.h>

#include <Lumivar/hq/HqServices.h>
#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/SoFlowFieldElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineTaperElementHQ.h>
#include <Lumivar/hq/SoLineTriangleElementHQ.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

SO_NODE_SOURCE(SoStreamlinerHQ);

void SoStreamlinerHQ::initClass(void)
{
  // Repeated calls return here, so registering the node and its elements happens once.
  if (getClassTypeId() != SoType::badType())
    return;
  if (SoLineCoordinateIndexElement::getClassTypeId() == SoType::badType())
    SoLineCoordinateIndexElement::initClass();
  if (SoHeModelElementHQ::getClassTypeId() == SoType::badType())
    SoHeModelElementHQ::initClass();
  if (SoFlowFieldElementHQ::getClassTypeId() == SoType::badType())
    SoFlowFieldElementHQ::initClass();
  if (SoLineTriangleElementHQ::getClassTypeId() == SoType::badType())
    SoLineTriangleElementHQ::initClass();
  if (SoLineTaperElementHQ::getClassTypeId() == SoType::badType())
    SoLineTaperElementHQ::initClass();
  SO_NODE_INIT_CLASS(SoStreamlinerHQ, SoNode, "Node");
  // The HQ elements ignore set and get where not enabled, so this node publishes them only during
  // GL rendering.
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoHeModelElementHQ);
  SO_ENABLE(SoGLRenderAction, SoFlowFieldElementHQ);
  SO_ENABLE(SoGLRenderAction, SoLineTriangleElementHQ);
  SO_ENABLE(SoGLRenderAction, SoLineTaperElementHQ);
}

// computed starts FALSE, so the first valid model and field always cause a trace.
SoStreamlinerHQ::SoStreamlinerHQ(void)
    : computed(FALSE), currentModel(nullptr), currentField(nullptr), modelStamp(0), fieldStamp(0),
      reportedNonFinite(0)
{
  SO_NODE_CONSTRUCTOR(SoStreamlinerHQ);
  SO_NODE_ADD_FIELD(doComputation, (TRUE));
  SO_NODE_ADD_FIELD(seperationDist, (0.02f));
  SO_NODE_ADD_FIELD(probeDist, (0.024f));
  SO_NODE_ADD_FIELD(sharpEdge, (115.0f));
  SO_NODE_ADD_FIELD(maxBend, (-1.0f));
  SO_NODE_ADD_FIELD(minLength, (-1.0f));
  SO_NODE_ADD_FIELD(maxLength, (-1.0f));
  SO_NODE_ADD_FIELD(stepSize, (-1.0f));
  SO_NODE_ADD_FIELD(taperMethod, (TM_PLANE));
  SO_NODE_DEFINE_ENUM_VALUE(TaperMethod, TM_NONE);
  SO_NODE_DEFINE_ENUM_VALUE(TaperMethod, TM_SPHERE);
  SO_NODE_DEFINE_ENUM_VALUE(TaperMethod, TM_PLANE);
  SO_NODE_DEFINE_ENUM_VALUE(TaperMethod, TM_PLANE_AVG);
  SO_NODE_SET_SF_ENUM_TYPE(taperMethod, TaperMethod);
  nextStampHQ(modelStamp);
  nextStampHQ(fieldStamp);
}

SoStreamlinerHQ::~SoStreamlinerHQ()
{
}

void SoStreamlinerHQ::clearOutput(void)
{
  tracer.clearOutput();
}

StreamlineTracerHQ::Settings SoStreamlinerHQ::currentSettings(void)
{
  StreamlineTracerHQ::Settings s; // the fields' defaults
  typedef StreamlineTracerHQ::Settings S;
  const struct {
    const char *name;
    const SoSFFloat &field;
    float S::*value;
  } values[] = {
      {"seperationDist", seperationDist, &S::separation}, {"probeDist", probeDist, &S::probe},
      {"sharpEdge", sharpEdge, &S::sharpEdge},            {"maxBend", maxBend, &S::maxBend},
      {"minLength", minLength, &S::minLength},            {"maxLength", maxLength, &S::maxLength},
      {"stepSize", stepSize, &S::stepSize},
  };
  // Field k owns bit k of reportedNonFinite; for example maxBend, the fourth entry, uses bit 8.
  for (size_t k = 0; k < sizeof(values) / sizeof(values[0]); ++k) {
    const float v = values[k].field.getValue();
    const unsigned bit = 1u << k;
    if (std::isfinite(v)) {
      s.*values[k].value = v;
      // A finite value clears the bit, so a later non-finite value is reported again.
      reportedNonFinite &= ~bit;
      continue;
    }
    // NaN would never equal the last computation's value (tracing again on
    // every frame), and neither it nor an infinity is a length or an angle.
    if (!(reportedNonFinite & bit)) {
      std::printf("SoStreamlinerHQ: %s %g is not finite, the default %g is used\n", values[k].name,
                  double(v), double(s.*values[k].value));
      reportedNonFinite |= bit;
    }
  }
  // A program may set any int: unknown methods give no tapers.
  const int method = taperMethod.getValue();
  s.taper = method >= TM_NONE && method <= TM_PLANE_AVG ? StreamlineTracerHQ::TaperMethod(method)
                                                        : StreamlineTracerHQ::TM_NONE;
  return s;
}

namespace {

// Exact comparison is enough because currentSettings never lets NaN through, so unchanged fields
// compare equal and no retrace happens.
bool sameSettings(const StreamlineTracerHQ::Settings &a, const StreamlineTracerHQ::Settings &b)
{
  return a.separation == b.separation && a.probe == b.probe && a.sharpEdge == b.sharpEdge &&
         a.maxBend == b.maxBend && a.minLength == b.minLength && a.maxLength == b.maxLength &&
         a.stepSize == b.stepSize && a.taper == b.taper;
}

// The longest side of the model's bounding box, handed to StreamlineTracerHQ::scaled together with
// the settings.
float largestExtent(const SbHeModelHQ &model)
{
  const SbVec3f extent = model.bboxMax - model.bboxMin;
  return std::max(extent[0], std::max(extent[1], extent[2]));
}

} // namespace

void SoStreamlinerHQ::computeLines(const SbHeModelHQ &model, const std::vector<SbVec3f> &directions)
{
  const StreamlineTracerHQ::Settings settings = currentSettings();
  // A direction list shorter than maxVertexId + 1 clears the output instead of tracing; computed
  // and lastSettings keep their old values.
  if (directions.size() < size_t(model.maxVertexId + 1)) {
    tracer.clearOutput();
    return;
  }
  tracer.compute(model, directions, StreamlineTracerHQ::scaled(settings, largestExtent(model)));
  // Set only after a trace, so the next comparison is against the settings actually used.
  lastSettings = settings;
  computed = TRUE;
}

SbBool SoStreamlinerHQ::computeLines(const SbHeModelHQ &model, const SbFlowFieldHQ &field)
{
  // A field left from an earlier model (or cut short) is no input.
  if (field.modelStamp != model.stamp || field.records.size() < size_t(model.maxVertexId + 1))
    return FALSE;
  const StreamlineTracerHQ::Settings settings = currentSettings();
  // Any one of these retraces: no trace yet, a new model stamp, a new field stamp, or different
  // settings; for example changing only probeDist with the same model and field traces again.
  const bool changed = !computed || model.stamp != modelStamp || field.stamp != fieldStamp ||
                       !sameSettings(settings, lastSettings);
  modelStamp = model.stamp;
  fieldStamp = field.stamp;
  // Unchanged input still returns TRUE, so doAction republishes the previous tracer output.
  if (!changed)
    return TRUE;
  // Vertex ids without a field record get a zero direction; flow is a member kept between calls.
  flow.assign(size_t(model.maxVertexId + 1), SbVec3f(0, 0, 0));
  for (size_t i = 0; i < flow.size(); ++i) {
    if (field.records[i])
      flow[i] = field.records[i]->direction;
  }
  computeLines(model, flow);
  return TRUE;
}

void SoStreamlinerHQ::doAction(SoAction *action)
{
  if (!doComputation.getValue())
    return;
  SoState *state = action->getState();
  currentModel = SoHeModelElementHQ::get(state);
  currentField = SoFlowFieldElementHQ::get(state);
  // Without a model or a field nothing is published, and the elements set above pass on unchanged.
  if (!currentModel || !currentField)
    return;
  // FALSE means the field belongs to another model or is too short, so nothing is published.
  if (!computeLines(*currentModel, *currentField))
    return;

  const StreamlineTracerHQ &out = tracer;
  // The arrays stay owned by tracer, which must keep them unchanged while the nodes below
  // traverse; empty outputs go out as null, which SoListElementHQ reads as no list.
  SoCoordinateElement::set3(state, this, int32_t(out.points.size()),
                            out.points.empty() ? nullptr : out.points.data());
  SoLineCoordinateIndexElement::set(state, this, int32_t(out.indices.size()),
                                    out.indices.empty() ? nullptr : out.indices.data());
  SoLineTriangleElementHQ::set(state, this, int32_t(out.triangles.size()),
                               out.triangles.empty() ? nullptr : out.triangles.data());
  SoLineTaperElementHQ::set(state, this, int32_t(out.tapers.size()),
                            out.tapers.empty() ? nullptr : out.tapers.data());
}

void SoStreamlinerHQ::GLRender(SoGLRenderAction *action)
{
  // The lines depend on the model and field contents, not only on the
  // fields: a render cache around this node would replay stale drawing.
  SoCacheElement::invalidate(action->getState());
  // Rendering publishes through the same path as any other action, after the cache is invalidated.
  doAction(action);
}

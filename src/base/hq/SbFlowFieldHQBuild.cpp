// The parts of the direction field that read a curvature: building from
// the principal directions and the selection of free vertices.

#include <Lumivar/hq/SbFlowFieldHQ.h>

#include <Lumivar/hq/HqServices.h>
#include <Lumivar/hq/ProgressMeter.h>
#include <Lumivar/hq/SbCurvatureHQ.h>

#include <cmath>

// Missing inputs or a curvature computed for another model stamp return before clear(), so the
// current field is kept.
void SbFlowFieldHQ::build(const SbHeModelHQ *model, const SbCurvatureHQ *curvature)
{
  if (!model || !curvature || model->stamp != curvature->modelStamp)
    return;
  // n covers ids 0..maxVertexId, so an empty model gives n = 0. Curvature must have at least n
  // records and the model exactly n vertices.
  const int n = model->maxVertexId + 1;
  if (n < 0 || curvature->records.size() < static_cast<size_t>(n) ||
      model->vertices.size() != static_cast<size_t>(n))
    return;

  clear();
  records.reserve(n);
  for (int i = 0; i < n; ++i) {
    FlowDirectionHQ *record = vertexPool.allocate<FlowDirectionHQ>();
    const CurvatureInfoHQ *info = curvature->records[i];
    if (info) {
      // The sign of the mean curvature picks the direction. For example, k1 = 2, k2 = -1 gives
      // 0.5, so maxDirection leads; k1 = 1, k2 = -3 gives -1, so minDirection leads. A mean of 0
      // counts as convex.
      const bool convex = (info->maxCurvature + info->minCurvature) * 0.5f >= 0.0f;
      record->direction = convex ? info->maxDirection : info->minDirection;
      record->crossDirection = convex ? info->minDirection : info->maxDirection;
      // A vertex without curvature info keeps the new record's own fixed value.
      record->fixed = !info->degenerate;
    }
    records.push_back(record);
  }
  // The stamp is recorded before the calls below because select first checks isBuiltFor(model).
  modelStamp = model->stamp;

  // Turn the umbilic (free) vertices to fit their fixed neighbours, then
  // leave exactly those free.
  optimize(model, 0.0f);
  // SM_INVERSE flips every record's fixed flag and reads neither tolerance nor radius.
  select(model, curvature, SM_INVERSE, 0.0f, 0.0f);
  nextStampHQ(stamp);
}

void SbFlowFieldHQ::select(const SbHeModelHQ *model, const SbCurvatureHQ *curvature, int mode,
                           float tolerance, float radius)
{
  if (!model || !curvature || !isBuiltFor(model) || curvature->modelStamp != model->stamp)
    return;
  switch (mode) {
  case SM_ALL:
    for (FlowDirectionHQ *record : records)
      record->fixed = false;
    break;
  case SM_INVERSE:
    for (FlowDirectionHQ *record : records)
      record->fixed = !record->fixed;
    break;
  case SM_TENSION_GEO: {
    ProgressMeter progress;
    progress.start("SbFlowFieldHQ::select", static_cast<int>(records.size()), 4, 4);
    selectTensionGeo(model, radius, progress);
    setTolerance(tolerance);
    progress.finish();
    break;
  }
  case SM_TENSION_N:
    selectTensionRing(model);
    setTolerance(tolerance);
    break;
  case SM_SHAPE_IDX:
    // Shape index reads curvature by record position, so fewer curvature records than field
    // records leave every weight unchanged.
    if (curvature->records.size() < records.size())
      return;
    selectShapeIndex(curvature);
    setTolerance(tolerance);
    break;
  default:
    break;
  }
}

void SbFlowFieldHQ::selectShapeIndex(const SbCurvatureHQ *curvature)
{
  for (size_t i = 0; i < records.size(); ++i) {
    const CurvatureInfoHQ *info = curvature->records[i];
    if (!info || info->degenerate) {
      records[i]->weight = 1.0f;
      continue;
    }
    const double k1 = info->maxCurvature, k2 = info->minCurvature;
    // Worked values: k1 = 1, k2 = -1 gives s = 0 and weight 1. k1 = k2 = 1 gives s = 1 and weight
    // 1. k1 = 1, k2 = 0 gives s = 0.5 and weight 0.
    const double s = std::atan2(k1 + k2, k1 - k2) * 0.6366197723675814;
    records[i]->weight = static_cast<float>(2.0 * std::fabs(0.5 - std::fabs(s)));
  }
}

/*
 * Implements the pooled pieces of an HQ outline: straight pieces and circular arcs, each drawn
 * from its own hqpool pool. A consumer walks the list from its head, calling outputPath or
 * outputPdf and continuing with the returned successor. Each call releases its piece, so the
 * outline is consumed as it is written.
 */
#include <Lumivar/hq/ContourElementHQ.h>

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/lines/PdfKit.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

Pool &ContourLineHQ::pool = hqpool::contourLines;
Pool &ContourArcHQ::pool = hqpool::contourArcs;

ContourElementHQ::~ContourElementHQ() = default;

void ContourElementHQ::releaseAll(ContourElementHQ *head)
{
  while (head) {
    // The successor is read before release, because a released piece belongs to the pool again;
    // the output methods keep the same order.
    ContourElementHQ *following = head->next;
    head->release();
    head = following;
  }
}

ContourLineHQ *ContourLineHQ::create()
{
  return pool.allocate<ContourLineHQ>();
}

void ContourLineHQ::release()
{
  pool.release(this);
}

void ContourArcHQ::release()
{
  pool.release(this);
}

ContourLineHQ *ContourLineHQ::createAt(const SbVec2f &point)
{
  ContourLineHQ *line = create();
  line->x = point[0];
  line->y = point[1];
  return line;
}

ContourElementHQ *ContourLineHQ::outputPath(std::vector<VectorPathEntryHQ> &path)
{
  path.push_back({VectorPathEntryHQ::LineTo, x, y});
  ContourElementHQ *following = next;
  release();
  return following;
}

ContourElementHQ *ContourLineHQ::outputPdf(PdfDocument *pdf, bool first)
{
  if (first)
    pdf_moveto_pt(pdf, x, y);
  else
    pdf_lineto_pt(pdf, x, y);
  ContourElementHQ *following = next;
  release();
  return following;
}

ContourArcHQ *ContourArcHQ::create(const SbVec2f &centre, float radius, float startAngle,
                                   float endAngle)
{
  ContourArcHQ *arc = pool.allocate<ContourArcHQ>();
  arc->cx = centre[0];
  arc->cy = centre[1];
  arc->radius = radius;
  arc->startAngle = startAngle;
  arc->endAngle = endAngle;
  return arc;
}

int ContourArcHQ::pieces(float sweep, float radius)
{
  const double delta = std::fabs(double(sweep));
  // Allows a quarter turn per piece, less a small margin so that an exact quarter turn in float
  // still counts as 1. At 3 pixels per piece, a quarter turn of radius 6 gives max(1, ceil(9.42 /
  // 3)) = 4.
  const double byQuarter = std::ceil(delta * 2 / kPi - 1e-6);
  const double byLength = std::ceil(delta * std::fabs(double(radius)) / 3);
  const double n = std::max(byQuarter, byLength);
  // A non-finite or absurd sweep still ends in bounded work.
  if (!(n >= 0))
    return 0;
  return int(std::min(n, 100000.0));
}

ContourElementHQ *ContourArcHQ::outputPath(std::vector<VectorPathEntryHQ> &path)
{
  const int n = pieces(endAngle - startAngle, radius);
  for (int i = 0; i <= n; ++i) {
    // n pieces give n + 1 points, both ends included; a zero sweep gives n = 0 and only the start
    // point.
    const double t = n > 0 ? double(i) / n : 0.0;
    const double a = (1 - t) * startAngle + t * endAngle;
    path.push_back({VectorPathEntryHQ::LineTo, cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  ContourElementHQ *following = next;
  release();
  return following;
}

ContourElementHQ *ContourArcHQ::outputPdf(PdfDocument *pdf, bool first)
{
  // The angles go to the PDF call in degrees.
  pdf_arc_path(pdf, cx, cy, radius, float(startAngle * 180 / kPi), float(endAngle * 180 / kPi),
               first);
  ContourElementHQ *following = next;
  release();
  return following;
}

#ifndef LUMIVAR_HQ_CONTOUROUTLINEHQ_H
#define LUMIVAR_HQ_CONTOUROUTLINEHQ_H

#include <Lumivar/hq/ContourElementHQ.h>
#include <Lumivar/hq/OutlineWalkerHQ.h>

#include <Inventor/SbBox2f.h>

// Turns a walked vertex list into filled shapes: every solid stretch becomes
// one closed outline of straight pieces and circular arcs (the disks of its
// vertices joined by their outer common tangents, with round caps), handed
// to outputContours; dots go to outputDot. Coordinates are the records'
// positions: true pixels from the window centre, y up.
//
// Read from head to tail an outline runs along the u2 side from the start
// cap to the end cap and back along the u1 side.
//
// With a page set, outlines and dots that lie wholly off it are left out.
class ContourOutlineHQ : public OutlineWalkerHQ {
public:
  ContourOutlineHQ();
  ~ContourOutlineHQ() override;

  // Emit the collected outline as one filled shape and leave it empty
  // (takeOutline, or outputPath/outputPdf on every piece).
  virtual void outputContours() = 0;
  // Emit a filled disk.
  virtual void outputDot(const SbVec2f &centre, float radius) = 0;

  // Shapes whose bounds miss the page (same coordinates) are left out; a
  // shape that touches it is emitted whole. Without a page all are kept.
  void setPage(const SbBox2f &page);

  ContourElementHQ *outlineHead() const { return head_; }
  bool outlineEmpty() const { return head_ == nullptr; }
  // Hands the outline over (the caller releases the pieces) and empties it.
  ContourElementHQ *takeOutline();
  // Deletes every piece of the outline.
  void clearOutline();

  void prependContour(ContourElementHQ *element);
  void appendContour(ContourElementHQ *element);
  // Arc around v with radius v.halfWidth. append: from a to b (b raised by
  // 2 pi while below a), at the tail; otherwise from b to a (a raised by
  // 2 pi while below b), at the head.
  void addArc(float a, float b, const LineVertexHQ &v, bool append);
  // The round cap at p (start, successor q) or at q (end, predecessor p).
  void addCap(const LineVertexHQ &p, const LineVertexHQ &q, bool start);
  // The join at cur: arcs on the outer side, a mitre point or the tangent
  // points on the inner side.
  void addJoin(const LineVertexHQ &prev, const LineVertexHQ &cur, const LineVertexHQ &next);

protected:
  void startStretch(const LineVertexHQ &p, const LineVertexHQ &q) override;
  void join(const LineVertexHQ &prev, const LineVertexHQ &cur, const LineVertexHQ &next) override;
  void endStretch(const LineVertexHQ &p, const LineVertexHQ &q) override;
  void dot(const SbVec3f &centre, float radius) override;

private:
  // Widens the bounds of the current stretch by the disk of v.
  void extendStretch(const LineVertexHQ &v);
  bool onPage(const SbBox2f &bounds) const;

  ContourElementHQ *head_ = nullptr;
  ContourElementHQ *tail_ = nullptr;
  bool hasPage_ = false;
  SbBox2f page_;
  // The disks of every vertex of the current stretch: the outline lies
  // within them and the tangents between them.
  SbBox2f stretch_;
};

#endif // LUMIVAR_HQ_CONTOUROUTLINEHQ_H

#ifndef LUMIVAR_HQ_CONTOURELEMENTHQ_H
#define LUMIVAR_HQ_CONTOURELEMENTHQ_H

#include <Lumivar/hq/Pool.h>

#include <Inventor/SbLinear.h>

#include <vector>

struct PdfDocument;

// One entry of a polygon path handed to the rasteriser: a code and a point.
struct VectorPathEntryHQ {
  enum Code { MoveTo = 0, LineTo = 3, End = 4 };
  int code;
  double x;
  double y;
};

// A piece of a closed HQ outline, in pixels from the window centre (y up).
// The pieces form a singly linked list from the outline's head; the straight
// connection from the end of one piece to the start of the next is implied.
// Both output operations release the piece to its pool and return its
// successor.
struct ContourElementHQ {
  ContourElementHQ *next = nullptr;

  virtual ~ContourElementHQ();
  // Appends the piece as line-to entries.
  virtual ContourElementHQ *outputPath(std::vector<VectorPathEntryHQ> &path) = 0;
  // Draws the piece into the current PDF path; `first` starts the path.
  virtual ContourElementHQ *outputPdf(PdfDocument *pdf, bool first) = 0;
  // Releases the piece to its pool.
  virtual void release() = 0;

  // Releases the piece and all that follow it.
  static void releaseAll(ContourElementHQ *head);
};

// A straight piece to (x, y).
struct ContourLineHQ : ContourElementHQ {
  static Pool &pool;
  float x = 0.0f;
  float y = 0.0f;

  static ContourLineHQ *create();
  static ContourLineHQ *createAt(const SbVec2f &point);

  ContourElementHQ *outputPath(std::vector<VectorPathEntryHQ> &path) override;
  ContourElementHQ *outputPdf(PdfDocument *pdf, bool first) override;
  void release() override;
};

// A circular arc around (cx, cy) from startAngle to endAngle (radians),
// counter-clockwise when endAngle > startAngle.
struct ContourArcHQ : ContourElementHQ {
  static Pool &pool;
  float cx = 0.0f;
  float cy = 0.0f;
  float radius = 0.0f;
  float startAngle = 0.0f;
  float endAngle = 0.0f;

  static ContourArcHQ *create(const SbVec2f &centre, float radius, float startAngle,
                              float endAngle);

  // Arc pieces: at most 3 pixels of arc and a quarter turn each.
  static int pieces(float sweep, float radius);

  ContourElementHQ *outputPath(std::vector<VectorPathEntryHQ> &path) override;
  ContourElementHQ *outputPdf(PdfDocument *pdf, bool first) override;
  void release() override;
};

#endif // LUMIVAR_HQ_CONTOURELEMENTHQ_H

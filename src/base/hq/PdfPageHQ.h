#ifndef LUMIVAR_HQ_PDFPAGEHQ_H
#define LUMIVAR_HQ_PDFPAGEHQ_H

#include <Lumivar/hq/ContourElementHQ.h>

#include <string>

struct PdfDocument;

// One PDF page of black filled outlines and dots, through the PDF writing
// kit. A drawing of w x h pixels (coordinates from its centre, y up) is
// scaled, aspect kept, to fit an A4 sheet laid landscape (w / h above
// 1.4151261) or portrait; the page is the scaled drawing's size.
class PdfPageHQ {
public:
  PdfPageHQ() = default;
  ~PdfPageHQ();
  PdfPageHQ(const PdfPageHQ &) = delete;
  PdfPageHQ &operator=(const PdfPageHQ &) = delete;

  // Starts the document and its page; false (nothing open) unless both
  // sides are at least 1.
  bool begin(int w, int h);
  bool isOpen() const { return pdf_ != nullptr; }

  // Fills the closed outline starting at head; releases its pieces.
  void fillOutline(ContourElementHQ *head);
  void fillDot(const SbVec2f &centre, float radius);

  // Completes and writes the document, then releases it. False, with the
  // kit's console line and no file left behind, when it cannot be written.
  bool save(const std::string &path);
  // Drops an open document without writing.
  void close();

  // Points per pixel for a drawing of w x h pixels.
  static float scaleFor(int w, int h);

private:
  PdfDocument *pdf_ = nullptr;
};

#endif // LUMIVAR_HQ_PDFPAGEHQ_H

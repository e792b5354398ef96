/*
 * Writes one PDF page of black fills through the PDF kit. begin opens a document and sizes its
 * page, fillOutline and fillDot add filled paths in drawing pixels, and save finalizes, writes and
 * closes the document.
 */
#include <Lumivar/hq/PdfPageHQ.h>

#include <Lumivar/lines/PdfKit.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

PdfPageHQ::~PdfPageHQ()
{
  close();
}

float PdfPageHQ::scaleFor(int w, int h)
{
  // 842 x 595 points is an A4 sheet. A 1000 x 500 pixel drawing is laid landscape with scale
  // min(0.842, 1.19) = 0.842.
  if (float(w) / float(h) > 1.4151261f)
    return std::min(842.0f / w, 595.0f / h);
  return std::min(595.0f / w, 842.0f / h);
}

bool PdfPageHQ::begin(int w, int h)
{
  close();
  if (w < 1 || h < 1)
    return false;
  pdf_ = cpdf_open(0, nullptr);
  if (!pdf_)
    return false;
  pdf_enable_compression(pdf_, 1);
  pdf_init(pdf_);
  const float scale = scaleFor(w, h);
  char box[64];
  std::snprintf(box, sizeof box, "0 0 %i %i", int(std::floor(w * scale + 0.5f)),
                int(std::floor(h * scale + 0.5f)));
  // The kit clamps a page side below 3 points with a console line.
  pdf_page_init(pdf_, 1, 0, box, box);
  pdf_set_creator(pdf_, "LMV HQillu");
  pdf_set_title(pdf_, "PDF Screenshot");
  pdf_set_keywords(pdf_, "");
  // Scaling and then translating by half the pixel size moves the drawing's centre to the middle
  // of the page.
  pdf_scale(pdf_, scale, scale);
  pdf_translate(pdf_, w / 2.0f, h / 2.0f);
  return true;
}

void PdfPageHQ::fillOutline(ContourElementHQ *head)
{
  // With no document open, the outline's pieces are still released.
  if (!pdf_) {
    ContourElementHQ::releaseAll(head);
    return;
  }
  if (!head)
    return;
  // The fill colour goes before the path: colour operators inside a path
  // are not valid PDF.
  pdf_set_gray_fill(pdf_, 0);
  bool first = true;
  // Each element writes itself and returns the next, and only the head gets first set to true.
  for (ContourElementHQ *e = head; e; first = false)
    e = e->outputPdf(pdf_, first);
  pdf_closepath(pdf_);
  pdf_fill(pdf_);
}

void PdfPageHQ::fillDot(const SbVec2f &centre, float radius)
{
  if (!pdf_)
    return;
  pdf_set_gray_fill(pdf_, 0);
  pdf_circle_path(pdf_, centre[0], centre[1], radius);
  pdf_fill(pdf_);
}

bool PdfPageHQ::save(const std::string &path)
{
  if (!pdf_)
    return false;
  pdf_finalize(pdf_);
  const bool ok = pdf_save_to_file(pdf_, path.c_str());
  // The document is closed whether or not the write succeeded.
  close();
  return ok;
}

void PdfPageHQ::close()
{
  if (pdf_)
    pdf_close(pdf_);
  pdf_ = nullptr;
}

#ifndef LUMIVAR_HQ_SOLINEOUTPUTPDFHQ_H
#define LUMIVAR_HQ_SOLINEOUTPUTPDFHQ_H

#include <Lumivar/hq/PdfPageHQ.h>
#include <Lumivar/hq/SoLineOutputHQ.h>

// Writes the HQ outlines and dots as black filled paths on one PDF page:
// the window, aspect kept, fitted to an A4 sheet (see PdfPageHQ). A file
// that cannot be written is reported by the PDF kit and left out.
class SoLineOutputPdfHQ : public SoLineOutputHQ {
  typedef SoLineOutputHQ inherited;
  SO_NODE_HEADER(SoLineOutputPdfHQ);

public:
  static void initClass(void);
  SoLineOutputPdfHQ(void);

  void outputContours() override;
  void outputDot(const SbVec2f &centre, float radius) override;
  void beginPage(short width, short height) override;
  void endPage(void) override;

protected:
  virtual ~SoLineOutputPdfHQ();

private:
  PdfPageHQ page;
};

#endif // LUMIVAR_HQ_SOLINEOUTPUTPDFHQ_H

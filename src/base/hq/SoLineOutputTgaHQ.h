#ifndef LUMIVAR_HQ_SOLINEOUTPUTTGAHQ_H
#define LUMIVAR_HQ_SOLINEOUTPUTTGAHQ_H

#include <Lumivar/hq/SoLineOutputHQ.h>
#include <Lumivar/hq/TgaImageHQ.h>

// Writes the HQ outlines and dots anti-aliased in black into an 8-bit grey
// image of the window's size on white, as an uncompressed TGA file (see
// TgaImageHQ). A file that cannot be written prints "couldn't write TGA!"
// and is left out.
class SoLineOutputTgaHQ : public SoLineOutputHQ {
  typedef SoLineOutputHQ inherited;
  SO_NODE_HEADER(SoLineOutputTgaHQ);

public:
  static void initClass(void);
  SoLineOutputTgaHQ(void);

  void outputContours() override;
  void outputDot(const SbVec2f &centre, float radius) override;
  void beginPage(short width, short height) override;
  void endPage(void) override;

protected:
  virtual ~SoLineOutputTgaHQ();

private:
  TgaImageHQ image;
};

#endif // LUMIVAR_HQ_SOLINEOUTPUTTGAHQ_H

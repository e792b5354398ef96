#ifndef LUMIVAR_LINES_SOLINEOUTPUT_H
#define LUMIVAR_LINES_SOLINEOUTPUT_H

#include <Lumivar/lines/LineSteganographyCoder.h>
#include <Lumivar/lines/StrokePolylines.h>
#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFString.h>

#include <fstream>
#include <iosfwd>
#include <string>

struct PdfDocument;
class SoState;

// Exports the drawing at its place in the traversal as a one-page PDF or a
// text list of points, optionally hiding a message in it (steganoMode): the
// coordinate-path line set (SoCoordinateElement with
// SoLineCoordinateIndexElement), then the visible pieces of the current
// stroke (SoStrokeElement). A stroke that holds the line set (taken over by
// an edge generator) writes it in its place, so it is written once.
//
// One-shot: writePDF() or writeTXT() arms the node, and the next GL render
// traversal that reaches it writes the file and disarms it. The points are
// projected with the GL matrices of that traversal, so other actions never
// write. The drawing's larger extent is scaled to drawingSize inches on a
// page whose larger side is pageSize inches; page coordinates are inches
// from the page's lower-left corner.
class SoLineOutput : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineOutput);

public:
  static void initClass(void);
  SoLineOutput(void);

  enum SteganoModes {
    NO_STEGANO = 0,
    STEGANO_WIDTH = 1,
    STEGANO_RATIO = 2,
    STEGANO_ANGLE = 3,
    STEGANO_LENGTH = 4,
    STEGANO_COLOR = 5
  };

  SoSFString filename;      // empty: "output.pdf" or "outFile.txt"
  SoSFBool compression;     // deflate the PDF content stream
  SoSFInt32 outputType;     // 1 PDF, 2 text; any other value writes nothing
  SoSFString codeString;    // the hidden message (see setCode)
  SoSFInt32 codeLength;     // bytes of the message that STEGANO_WIDTH uses
  SoSFFloat lineWidth;      // PDF stroke width, points
  SoSFFloat lineWidthOffset; // added to lineWidth for a 1 bit (STEGANO_WIDTH)
  SoSFEnum steganoMode;

  static constexpr float pageSize = 8.2f;
  static constexpr float drawingSize = 8.0906667f;
  static constexpr float pageMargin = 0.054666664f;

  // Arm the next GL render traversal to write a PDF (outputType 1) or a
  // text file (outputType 2).
  void writePDF(void);
  void writeTXT(void);

  // The message as bytes with an explicit length, zero bytes included.
  // Sets codeString to the bytes before the first zero and codeLength to
  // the byte count; the bytes stay the message until codeString is set
  // again.
  void setCode(const std::string &bytes);
  // The message the steganography modes hide: the bytes of setCode, or the
  // text of codeString once that field has been set since.
  std::string getCode(void) const;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // Starts a one-page document of the size (inches) with the node's
  // compression, information entries and line style; null when the kit
  // cannot create one.
  PdfDocument *openPDF(float width, float height);
  // Finalises, saves to filename (or "output.pdf") and releases the
  // document. False, with a console line from the kit, when nothing was
  // written.
  bool closePDF(PdfDocument *pdf);
  // Opens (truncating) filename or "outFile.txt". False, with a console
  // line, when it cannot be opened.
  bool openTXT(std::ofstream &out);

  // Maps polylines of window coordinates onto the page: the larger extent
  // becomes drawingSize inches and pageMargin is added to every coordinate;
  // returns the page size in inches. Across a drawing less than half as
  // wide as long the page is the drawing plus two margins. An empty
  // drawing, or one without extent, keeps a pageSize square page (or, with
  // extent along one axis only, 2 x pageMargin across it); no division by
  // zero. The coordinates are those the node projects: finite and far
  // inside the float range (points beyond a 32nd of it, and points before
  // the near plane or behind the eye, are left out before).
  static SbVec2f placeOnPage(StegoPolylines &polylines);

  // Plain drawing: one stroked path per polyline (a polyline of one point
  // is a moveto and a stroke), or per polyline one "x y" line per point and
  // an empty line after it.
  static void drawPolylines(PdfDocument *pdf, const StegoPolylines &polylines);
  static void printPolylines(std::ostream &out, const StegoPolylines &polylines);
  // Line-width mode: every segment is its own path, stroked with lineWidth
  // for a 0 bit and lineWidth + offset for a 1 bit of `bits` (PDF), or
  // written as its two end points and an empty line (text). Either output
  // may be null; the bits are taken all the same.
  static void writeWidthStegano(PdfDocument *pdf, std::ostream *out,
                                const StegoPolylines &polylines, LineWidthBitSource &bits,
                                float lineWidth, float offset);

  // The geometric modes: the polylines (page inches) rewritten by
  // LineSteganographyCoder with tolerance 0.1 inch (ticks: 80 degrees,
  // 0.1 inch) and drawn plainly; the colour writer strokes each piece in
  // red for a byte end and (0, 1 - b/7, b/7) for bit b. An empty code draws
  // the polylines unchanged.
  static void writeRatioSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                   const std::string &code);
  static void writeRatioSteganoTXT(std::ostream &out, const StegoPolylines &polylines,
                                   const std::string &code);
  static void writeAngleSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                   const std::string &code);
  static void writeAngleSteganoTXT(std::ostream &out, const StegoPolylines &polylines,
                                   const std::string &code);
  static void writeLengthSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                    const std::string &code);
  static void writeLengthSteganoTXT(std::ostream &out, const StegoPolylines &polylines,
                                    const std::string &code);
  static void writeColorSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                   const std::string &code);

  virtual void notify(SoNotList *list);

protected:
  virtual ~SoLineOutput();

private:
  // The drawing at this place of the traversal in window coordinates.
  static StegoPolylines collectDrawing(SoState *state);
  // The line set, one polyline per strip; empty strips are dropped.
  static StegoPolylines collectPolylines(SoState *state, const StrokeProjection &project);
  std::string outputPath(const char *fallback) const;

  bool written;
  bool hasCodeBytes;
  std::string codeBytes;
};

#endif // LUMIVAR_LINES_SOLINEOUTPUT_H

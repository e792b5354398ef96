#include <Lumivar/lines/SoLineOutput.h>

#include <Lumivar/lines/PartialFile.h>
#include <Lumivar/lines/PdfKit.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/misc/SoNotification.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <locale>

SO_NODE_SOURCE(SoLineOutput);

namespace {

const char *const kDefaultCode = "Drawn with Lumivar lines";

// Tolerance, tick angle and tick length of the geometric modes (inches,
// degrees).
constexpr float kStegoTolerance = 0.1f;
constexpr float kTickAngle = 80.0f;
constexpr float kTickLength = 0.1f;

void printPoint(std::ostream &out, const StegoPoint &p)
{
  out << p.x << ' ' << p.y << '\n';
}

void drawPolyline(PdfDocument *pdf, const StegoPolyline &polyline)
{
  if (polyline.empty())
    return;
  pdf_moveto(pdf, float(polyline[0].x), float(polyline[0].y));
  for (size_t k = 1; k < polyline.size(); ++k)
    pdf_lineto(pdf, float(polyline[k].x), float(polyline[k].y));
  pdf_stroke(pdf);
}

// Whole PDF points of a page side; far too large sides (and a side that is
// no number) are left to the kit's clamping without overflowing the
// conversion.
int toPoints(float inches)
{
  const double points = double(inches) * 72.0 + 0.5;
  return static_cast<int>(points >= 0.0 && points < 1.0e6 ? points : 1.0e6);
}

// The page is laid out in float. A window position beyond this bound has no
// place on it: its distance to another point, or a page side made from that
// distance, would overflow.
constexpr double kMaxWindowCoordinate = std::numeric_limits<float>::max() / 32;

bool hasPlaceOnPage(const StegoPoint &p)
{
  // False for NaN and infinities too.
  return std::fabs(p.x) <= kMaxWindowCoordinate && std::fabs(p.y) <= kMaxWindowCoordinate;
}

// Whether GL clips the point as lying before the near plane (clip z below
// -w), which takes in every point on or behind the eye, whatever the
// projection. The matrix is that of getGLMatrices (column vectors); a point
// that is not finite is not judged here.
bool beforeNearPlane(const SbMat &m, const SbVec3f &p)
{
  double zPlusW = 0.0;
  for (int row = 2; row < 4; ++row)
    zPlusW += double(m[row][0]) * p[0] + double(m[row][1]) * p[1] + double(m[row][2]) * p[2] +
              double(m[row][3]);
  return std::isfinite(zPlusW) && zPlusW < 0.0;
}

} // namespace

void SoLineOutput::initClass(void)
{
  if (SoLineCoordinateIndexElement::getClassTypeId() == SoType::badType())
    SoLineCoordinateIndexElement::initClass();
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  // Registered under Node like the other line modifiers; the inherited
  // modifyMethod field stays part of the node's field data.
  SO_NODE_INIT_CLASS(SoLineOutput, SoNode, "Node");
  parentFieldData = SoLineModifier::getFieldDataPtr();
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
}

SoLineOutput::SoLineOutput(void) : written(true), hasCodeBytes(false)
{
  SO_NODE_CONSTRUCTOR(SoLineOutput);
  SO_NODE_ADD_FIELD(filename, (""));
  SO_NODE_ADD_FIELD(compression, (FALSE));
  SO_NODE_ADD_FIELD(outputType, (1));
  SO_NODE_ADD_FIELD(codeString, (kDefaultCode));
  SO_NODE_ADD_FIELD(codeLength, (int32_t(std::char_traits<char>::length(kDefaultCode))));
  SO_NODE_ADD_FIELD(lineWidth, (2.0f));
  SO_NODE_ADD_FIELD(lineWidthOffset, (0.1f));
  SO_NODE_ADD_FIELD(steganoMode, (NO_STEGANO));
  SO_NODE_DEFINE_ENUM_VALUE(SteganoModes, NO_STEGANO);
  SO_NODE_DEFINE_ENUM_VALUE(SteganoModes, STEGANO_WIDTH);
  SO_NODE_DEFINE_ENUM_VALUE(SteganoModes, STEGANO_RATIO);
  SO_NODE_DEFINE_ENUM_VALUE(SteganoModes, STEGANO_ANGLE);
  SO_NODE_DEFINE_ENUM_VALUE(SteganoModes, STEGANO_LENGTH);
  SO_NODE_DEFINE_ENUM_VALUE(SteganoModes, STEGANO_COLOR);
  SO_NODE_SET_SF_ENUM_TYPE(steganoMode, SteganoModes);
}

SoLineOutput::~SoLineOutput()
{
}

void SoLineOutput::writePDF(void)
{
  outputType.setValue(1);
  written = false;
}

void SoLineOutput::writeTXT(void)
{
  outputType.setValue(2);
  written = false;
}

void SoLineOutput::setCode(const std::string &bytes)
{
  // The field holds text, which ends at the first zero byte; the whole
  // message is kept beside it.
  codeString.setValue(bytes.c_str());
  codeLength.setValue(static_cast<int32_t>(bytes.size()));
  codeBytes = bytes;
  hasCodeBytes = true;
}

std::string SoLineOutput::getCode(void) const
{
  if (hasCodeBytes)
    return codeBytes;
  const SbString &text = codeString.getValue();
  return std::string(text.getString(), static_cast<size_t>(text.getLength()));
}

void SoLineOutput::notify(SoNotList *list)
{
  // A new codeString replaces the bytes of an earlier setCode.
  if (list && list->getLastField() == &codeString)
    hasCodeBytes = false;
  inherited::notify(list);
}

void SoLineOutput::GLRender(SoGLRenderAction *action)
{
  // The write depends on the arming, not on the fields alone: a render
  // cache must never skip this node.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineOutput::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineOutput::doAction(SoAction *action)
{
  // Only GL render has the GL matrices the page is laid out with; other
  // actions leave the node armed.
  if (written || !action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  written = true;

  StegoPolylines polylines = collectDrawing(action->getState());
  const SbVec2f page = placeOnPage(polylines);

  const int type = outputType.getValue();
  PdfDocument *pdf = nullptr;
  std::ofstream text;
  bool textOpen = false;
  if (type == 1)
    pdf = openPDF(page[0], page[1]);
  else if (type == 2)
    textOpen = openTXT(text);
  std::ostream *out = textOpen ? &text : nullptr;

  int mode = steganoMode.getValue();
  std::string code;
  if (mode != NO_STEGANO) {
    std::cout << "Steganography Code: " << std::endl;
    code = getCode();
    if (mode == STEGANO_WIDTH)
      code.resize(static_cast<size_t>(
          std::clamp<int32_t>(codeLength.getValue(), 0, static_cast<int32_t>(code.size()))));
    if (code.empty()) {
      std::printf("SoLineOutput: the steganography code is empty, the lines are drawn "
                  "without one\n");
      // openPDF set no width for the width mode.
      if (pdf && mode == STEGANO_WIDTH)
        pdf_set_linewidth(pdf, lineWidth.getValue());
      mode = NO_STEGANO;
    }
  }

  LineWidthBitSource widthBits(code);
  switch (mode) {
  case STEGANO_WIDTH:
    writeWidthStegano(pdf, out, polylines, widthBits, lineWidth.getValue(),
                      lineWidthOffset.getValue());
    break;
  case STEGANO_RATIO:
    if (pdf)
      writeRatioSteganoPDF(pdf, polylines, code);
    if (out)
      writeRatioSteganoTXT(*out, polylines, code);
    break;
  case STEGANO_ANGLE:
    if (pdf)
      writeAngleSteganoPDF(pdf, polylines, code);
    if (out)
      writeAngleSteganoTXT(*out, polylines, code);
    break;
  case STEGANO_LENGTH:
    if (pdf)
      writeLengthSteganoPDF(pdf, polylines, code);
    if (out)
      writeLengthSteganoTXT(*out, polylines, code);
    break;
  case STEGANO_COLOR:
    if (pdf)
      writeColorSteganoPDF(pdf, polylines, code);
    if (out)
      std::printf("SoLineOutput: the colour mode has no text form, the text file stays "
                  "empty\n");
    break;
  default: // NO_STEGANO, and unknown modes draw plainly
    if (pdf)
      drawPolylines(pdf, polylines);
    if (out)
      printPolylines(*out, polylines);
    break;
  }

  bool saved = true;
  if (type == 1) {
    saved = closePDF(pdf);
  } else if (type == 2) {
    saved = textOpen;
    if (textOpen) {
      text.close();
      if (text.fail()) {
        const std::string path = outputPath("outFile.txt");
        std::printf("SoLineOutput: writing \"%s\" failed, nothing written\n", path.c_str());
        discardPartialFile(path);
        saved = false;
      }
    }
  }

  // The summary speaks of a written file: none when the file failed.
  if (mode == STEGANO_WIDTH && saved)
    std::cout << std::endl
              << "Wrote " << widthBits.completedBytes() << " bytes and "
              << widthBits.bitsInByte() << " bit(s) worth of information and "
              << widthBits.zeroBytes() << " bytes with zeros." << std::endl;
}

StegoPolylines SoLineOutput::collectDrawing(SoState *state)
{
  // Window coordinates from the GL's own matrices and viewport.
  SbMatrix matrix;
  int16_t x, y, width, height;
  SoLineModifier::getGLMatrices(matrix, x, y, width, height);
  const SbMat &rows = matrix.getValue();
  const StrokeProjection project = [&](const SbVec3f &point, StegoPoint &p) {
    // What lies before the near plane is clipped on screen; its projection
    // runs far out (or, behind the eye, flips to the other side) and would
    // lay the page out.
    if (beforeNearPlane(rows, point))
      return PointPlace::BEFORE_NEAR_PLANE;
    double depth;
    SoLineModifier::projectGL(point, matrix, width, height, x, y, p.x, p.y, depth);
    return hasPlaceOnPage(p) ? PointPlace::ON_PAGE : PointPlace::NON_FINITE;
  };

  // The generators take the line set over into a fresh stroke (edge kind
  // 0): a stroke that holds it draws it, as the user sees it.
  SoStroke *stroke = SoStrokeElement::get(state);
  StegoPolylines result;
  if (!stroke || !strokeHoldsLineSet(*stroke))
    result = collectPolylines(state, project);
  if (!stroke)
    return result;

  StrokePieces pieces = visibleStrokePieces(*stroke, project);
  if (pieces.badIndex)
    std::printf("SoLineOutput: a stroke index is outside the coordinates, the line ends "
                "there\n");
  if (pieces.nonFinite)
    std::printf("SoLineOutput: non-finite stroke point dropped, the line ends there\n");
  if (pieces.beforeNearPlane)
    std::printf("SoLineOutput: stroke point before the near plane or behind the eye dropped, "
                "the line ends there\n");
  for (StegoPolyline &piece : pieces.polylines)
    result.push_back(std::move(piece));
  return result;
}

StegoPolylines SoLineOutput::collectPolylines(SoState *state, const StrokeProjection &project)
{
  StegoPolylines result;
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  if (!lines || !lines->indices || lines->numIndices <= 0 ||
      !state->isElementEnabled(SoCoordinateElement::getClassStackIndex()))
    return result;
  const SoCoordinateElement *coords = SoCoordinateElement::getInstance(state);
  const int32_t numCoords = coords->getNum();

  StegoPolyline strip;
  bool reported = false;
  bool reportedNonFinite = false;
  bool reportedNear = false;
  for (int32_t i = 0; i < lines->numIndices; ++i) {
    const int32_t index = lines->indices[i];
    if (index >= 0 && index < numCoords) {
      StegoPoint p;
      const PointPlace place = project(coords->get3(index), p);
      if (place == PointPlace::ON_PAGE) {
        strip.push_back(p);
        continue;
      }
      // A point without a place would make the page layout, and with it
      // every written number, non-finite or far out: it is dropped and
      // ends the strip.
      if (place == PointPlace::NON_FINITE && !reportedNonFinite) {
        std::printf("SoLineOutput: non-finite point dropped, the strip ends there\n");
        reportedNonFinite = true;
      }
      if (place == PointPlace::BEFORE_NEAR_PLANE && !reportedNear) {
        std::printf("SoLineOutput: point before the near plane or behind the eye dropped, the "
                    "strip ends there\n");
        reportedNear = true;
      }
    }
    if (index != -1 && (index < 0 || index >= numCoords) && !reported) {
      std::printf("SoLineOutput: coordinate index %d is outside 0..%d, the strip ends "
                  "there\n",
                  index, numCoords - 1);
      reported = true;
    }
    if (!strip.empty())
      result.push_back(std::move(strip));
    strip.clear();
  }
  // A list whose last strip lacks its -1 still ends there.
  if (!strip.empty())
    result.push_back(std::move(strip));
  return result;
}

SbVec2f SoLineOutput::placeOnPage(StegoPolylines &polylines)
{
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  size_t points = 0;
  for (const StegoPolyline &polyline : polylines)
    for (const StegoPoint &p : polyline) {
      minX = std::min(minX, float(p.x));
      maxX = std::max(maxX, float(p.x));
      minY = std::min(minY, float(p.y));
      maxY = std::max(maxY, float(p.y));
      ++points;
    }
  if (points == 0) {
    std::printf("SoLineOutput: no lines to write\n");
    return SbVec2f(pageSize, pageSize);
  }

  const float dx = maxX - minX, dy = maxY - minY;
  const float extent = dy > dx ? dy : dx;
  // The smaller side keeps the drawing's proportions with the margins as
  // given. From half the larger extent down that rule would grow again (as
  // pageMargin x extent / side), leaving a thin drawing on the lower margin
  // of a tall blank page: there the side is the drawing plus two margins,
  // which meets the rule at one half and is just the two margins at zero.
  auto smallerSide = [extent](float side) {
    if (2.0f * side < extent)
      return side * drawingSize / extent + 2.0f * pageMargin;
    return side * pageSize / extent - pageMargin + extent * pageMargin / side;
  };
  SbVec2f page(pageSize, pageSize);
  if (extent > 0.0f) {
    if (dy > dx)
      page[0] = smallerSide(dx);
    else
      page[1] = smallerSide(dy);
  }
  if (extent == 0.0f)
    std::printf("SoLineOutput: the lines have no extent, they are drawn at the page's "
                "lower-left margin\n");
  else if (dx == 0.0f)
    std::printf("SoLineOutput: the lines have no width, the page is two margins wide\n");
  else if (dy == 0.0f)
    std::printf("SoLineOutput: the lines have no height, the page is two margins high\n");

  const double scale = extent > 0.0f ? drawingSize / extent : 0.0;
  for (StegoPolyline &polyline : polylines)
    for (StegoPoint &p : polyline) {
      p.x = (p.x - minX) * scale + pageMargin;
      p.y = (p.y - minY) * scale + pageMargin;
    }
  return page;
}

std::string SoLineOutput::outputPath(const char *fallback) const
{
  const SbString &name = filename.getValue();
  return name.getLength() > 0 ? std::string(name.getString()) : std::string(fallback);
}

PdfDocument *SoLineOutput::openPDF(float width, float height)
{
  PdfDocument *pdf = cpdf_open(0, nullptr);
  if (!pdf)
    return nullptr;
  pdf_enable_compression(pdf, compression.getValue() ? 1 : 0);
  pdf_init(pdf);
  char box[64];
  std::snprintf(box, sizeof box, "0 0 %i %i", toPoints(width), toPoints(height));
  pdf_page_init(pdf, 1, 0, box, box);
  pdf_set_creator(pdf, "Lumivar Library (https://lumivar.invalid)");
  pdf_set_title(pdf, "Vector graphic exported from Lumivar");
  pdf_set_keywords(pdf, "Lumivar");
  pdf_set_subject(pdf, "Lumivar is developed as an open line drawing library.");
  pdf_set_linejoin(pdf, 0);
  pdf_set_linecap(pdf, 1);
  pdf_set_rgb_stroke(pdf, 0.0f, 0.0f, 0.0f);
  // The width mode sets a width per segment.
  if (steganoMode.getValue() != STEGANO_WIDTH)
    pdf_set_linewidth(pdf, lineWidth.getValue());
  return pdf;
}

bool SoLineOutput::closePDF(PdfDocument *pdf)
{
  if (!pdf)
    return false;
  pdf_finalize(pdf);
  const bool saved = pdf_save_to_file(pdf, outputPath("output.pdf").c_str());
  pdf_close(pdf);
  return saved;
}

bool SoLineOutput::openTXT(std::ofstream &out)
{
  const std::string path = outputPath("outFile.txt");
  out.open(path, std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    std::printf("SoLineOutput: cannot open \"%s\" for writing, nothing written\n", path.c_str());
    return false;
  }
  // Numbers in files are written the same way whatever the user's locale.
  out.imbue(std::locale::classic());
  return true;
}

void SoLineOutput::drawPolylines(PdfDocument *pdf, const StegoPolylines &polylines)
{
  for (const StegoPolyline &polyline : polylines)
    drawPolyline(pdf, polyline);
}

void SoLineOutput::printPolylines(std::ostream &out, const StegoPolylines &polylines)
{
  for (const StegoPolyline &polyline : polylines) {
    for (const StegoPoint &p : polyline)
      printPoint(out, p);
    out << '\n';
  }
}

void SoLineOutput::writeWidthStegano(PdfDocument *pdf, std::ostream *out,
                                     const StegoPolylines &polylines, LineWidthBitSource &bits,
                                     float lineWidth, float offset)
{
  for (const StegoPolyline &polyline : polylines) {
    for (size_t k = 1; k < polyline.size(); ++k) {
      const StegoPoint &a = polyline[k - 1], &b = polyline[k];
      const bool bit = bits.next();
      if (pdf) {
        pdf_set_linewidth(pdf, bit ? lineWidth + offset : lineWidth);
        drawPolyline(pdf, {a, b});
      }
      if (out) {
        printPoint(*out, a);
        printPoint(*out, b);
        *out << '\n';
      }
    }
  }
}

void SoLineOutput::writeRatioSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                        const std::string &code)
{
  drawPolylines(pdf, LineSteganographyCoder(polylines).encodeRatio(code, kStegoTolerance));
}

void SoLineOutput::writeRatioSteganoTXT(std::ostream &out, const StegoPolylines &polylines,
                                        const std::string &code)
{
  printPolylines(out, LineSteganographyCoder(polylines).encodeRatio(code, kStegoTolerance));
}

void SoLineOutput::writeAngleSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                        const std::string &code)
{
  drawPolylines(pdf, LineSteganographyCoder(polylines).encodeAngle(code, kStegoTolerance,
                                                                   kTickAngle, kTickLength));
}

void SoLineOutput::writeAngleSteganoTXT(std::ostream &out, const StegoPolylines &polylines,
                                        const std::string &code)
{
  printPolylines(out, LineSteganographyCoder(polylines).encodeAngle(code, kStegoTolerance,
                                                                    kTickAngle, kTickLength));
}

void SoLineOutput::writeLengthSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                         const std::string &code)
{
  drawPolylines(pdf, LineSteganographyCoder(polylines).encodeLength(code, kStegoTolerance));
}

void SoLineOutput::writeLengthSteganoTXT(std::ostream &out, const StegoPolylines &polylines,
                                         const std::string &code)
{
  printPolylines(out, LineSteganographyCoder(polylines).encodeLength(code, kStegoTolerance));
}

void SoLineOutput::writeColorSteganoPDF(PdfDocument *pdf, const StegoPolylines &polylines,
                                        const std::string &code)
{
  std::vector<int> codes;
  const StegoPolylines pieces =
      LineSteganographyCoder(polylines).encodeColor(code, kStegoTolerance, codes);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i < codes.size()) {
      const int b = codes[i];
      if (b < 0)
        pdf_set_rgb_stroke(pdf, 1.0f, 0.0f, 0.0f);
      else
        pdf_set_rgb_stroke(pdf, 0.0f, 1.0f - b / 7.0f, b / 7.0f);
    }
    drawPolyline(pdf, pieces[i]);
  }
}

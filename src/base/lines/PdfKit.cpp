/*
 * Implements the PDF kit's calls on top of libharu. Path operators are buffered in a PdfDocument,
 * with their points already mapped through any transformation given inside the path, and graphics
 * state waits in optional fields. A stroke or fill writes the pending state, replays the buffered
 * path, paints it and then writes the path's pending transformation. libharu errors reach onError,
 * which gets the PdfDocument as user data, prints them and resets them. Saving builds the whole
 * document in memory before the file is opened, and a failed write removes the file.
 */
#include <Lumivar/lines/PdfKit.h>

#include <Lumivar/lines/PartialFile.h>

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// One path construction operator, with its points already in the user space
// that was current when the path started.
struct PathOp {
  // Move and Line use v[0..1], Curve uses all six values (two control points and the end point),
  // and Close uses none; record leaves unused slots at zero.
  enum Kind { Move, Line, Curve, Close } kind;
  double v[6];
};

// Affine map x' = a x + c y + e, y' = b x + d y + f (PDF "cm" order).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // Exact comparison: endPath uses it only to skip writing a "cm" that would change nothing.
  bool identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
  void apply(double &x, double &y) const
  {
    // The new x is held back so that y is computed from the old x.
    const double nx = a * x + c * y + e;
    y = b * x + d * y + f;
    x = nx;
  }
  // This map after m: first m, then *this.
  Affine after(const Affine &m) const
  {
    // Example: *this a translation by e = 1 and m a scaling with a = 2 give r.a = 2 and r.e = 1,
    // so x' = 2x + 1: first scale, then translate.
    Affine r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    r.e = a * m.e + c * m.f + e;
    r.f = b * m.e + d * m.f + f;
    return r;
  }
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kPointsPerInch = 72.0;
constexpr double kMinPageSide = 3.0;
// Page side limits in points; clampSides keeps every box side within them.
constexpr double kMaxPageSide = 14400.0;

} // namespace

struct PdfDocument {
  HPDF_Doc doc = nullptr;
  HPDF_Page page = nullptr;

  // Graphics state waiting for the next painted path. libharu refuses state
  // operators inside a path, so the path is buffered and the state written
  // in front of it when it is painted.
  std::optional<int> join, cap;
  std::optional<double> width, fillGrey;
  std::optional<std::array<double, 3>> strokeRgb;

  std::vector<PathOp> path;
  // Transformations given while the path is open: later points are mapped
  // back into the path's space, and the transformation is written once the
  // path is painted.
  Affine pathTransform;
  // Keeps the non-finite console line to one per document.
  bool reportedNonFinite = false;
};

namespace {

void HPDF_STDCALL onError(HPDF_STATUS error, HPDF_STATUS detail, void *userData)
{
  std::printf("PDF error 0x%04X (detail %u)\n", static_cast<unsigned>(error),
              static_cast<unsigned>(detail));
  // libharu keeps the error and refuses every later call until it is reset.
  auto *pdf = static_cast<PdfDocument *>(userData);
  // Without the reset, libharu would refuse every call after the first error.
  if (pdf && pdf->doc)
    HPDF_ResetError(pdf->doc);
}

// libharu takes numbers as float: a value beyond the float range is as
// unusable as a NaN.
bool finite(std::initializer_list<double> values, PdfDocument *pdf)
{
  // The negated comparison also rejects NaN, because every comparison with NaN is false;
  // infinities exceed the float maximum.
  for (double v : values)
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
      if (!pdf->reportedNonFinite)
        std::printf("PDF: non-finite coordinate dropped\n");
      pdf->reportedNonFinite = true;
      return false;
    }
  return true;
}

bool drawable(PdfDocument *pdf) { return pdf && pdf->page; }

void record(PdfDocument *pdf, PathOp::Kind kind, std::initializer_list<double> points)
{
  PathOp op{kind, {0, 0, 0, 0, 0, 0}};
  std::copy(points.begin(), points.end(), op.v);
  // Points are mapped pair by pair; Close has no points and skips the loop. If any mapped point is
  // out of range, the whole operator is dropped.
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    pdf->pathTransform.apply(op.v[i], op.v[i + 1]);
    // A transformation given inside the path can carry a point out of range.
    if (!finite({op.v[i], op.v[i + 1]}, pdf))
      return;
  }
  pdf->path.push_back(op);
}

void moveTo(PdfDocument *pdf, double x, double y)
{
  if (drawable(pdf))
    record(pdf, PathOp::Move, {x, y});
}

void lineTo(PdfDocument *pdf, double x, double y)
{
  // A lineto on an empty path has no current point, so it is recorded as a moveto.
  if (drawable(pdf))
    record(pdf, pdf->path.empty() ? PathOp::Move : PathOp::Line, {x, y});
}

void concat(PdfDocument *pdf, const Affine &m)
{
  if (!drawable(pdf) || !finite({m.a, m.b, m.c, m.d, m.e, m.f}, pdf))
    return;
  // With no path open, the transformation goes straight into the page content. Otherwise it is
  // composed into pathTransform, so later points are mapped back through m and the earlier
  // transformation into the path's space.
  if (pdf->path.empty())
    HPDF_Page_Concat(pdf->page, m.a, m.b, m.c, m.d, m.e, m.f);
  else
    pdf->pathTransform = pdf->pathTransform.after(m);
}

void writeState(PdfDocument *pdf)
{
  HPDF_Page page = pdf->page;
  // Only fields that were set are written, and all are reset afterwards so that the next path does
  // not write them again.
  if (pdf->join)
    HPDF_Page_SetLineJoin(page, static_cast<HPDF_LineJoin>(*pdf->join));
  if (pdf->cap)
    HPDF_Page_SetLineCap(page, static_cast<HPDF_LineCap>(*pdf->cap));
  if (pdf->width)
    HPDF_Page_SetLineWidth(page, *pdf->width);
  if (pdf->strokeRgb)
    HPDF_Page_SetRGBStroke(page, (*pdf->strokeRgb)[0], (*pdf->strokeRgb)[1], (*pdf->strokeRgb)[2]);
  if (pdf->fillGrey)
    HPDF_Page_SetGrayFill(page, *pdf->fillGrey);
  pdf->join.reset();
  pdf->cap.reset();
  pdf->width.reset();
  pdf->strokeRgb.reset();
  pdf->fillGrey.reset();
}

void endPath(PdfDocument *pdf)
{
  // The path's transformation is written after the paint operator, because libharu refuses state
  // operators inside a path. Later paths are then drawn in the new space.
  pdf->path.clear();
  if (!pdf->pathTransform.identity()) {
    const Affine &m = pdf->pathTransform;
    HPDF_Page_Concat(pdf->page, m.a, m.b, m.c, m.d, m.e, m.f);
  }
  pdf->pathTransform = Affine();
}

void paint(PdfDocument *pdf, HPDF_STATUS (*paintOp)(HPDF_Page))
{
  // With an empty path nothing is painted, and the pending state stays for the next path.
  if (!drawable(pdf) || pdf->path.empty())
    return;
  writeState(pdf);
  HPDF_Page page = pdf->page;
  for (const PathOp &op : pdf->path) {
    switch (op.kind) {
    case PathOp::Move: HPDF_Page_MoveTo(page, op.v[0], op.v[1]); break;
    case PathOp::Line: HPDF_Page_LineTo(page, op.v[0], op.v[1]); break;
    case PathOp::Curve:
      HPDF_Page_CurveTo(page, op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5]);
      break;
    case PathOp::Close: HPDF_Page_ClosePath(page); break;
    }
  }
  // The paint status is not checked here; any failure is reported through onError.
  paintOp(page);
  endPath(pdf);
}

// Reads "x0 y0 x1 y1" in the C locale.
bool parseBox(const char *text, double box[4])
{
  if (!text)
    return false;
  // std::from_chars does not depend on the locale, so a decimal point is always read as '.'. Text
  // after the fourth number is ignored.
  const char *p = text;
  const char *end = text + std::strlen(text);
  for (int i = 0; i < 4; ++i) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
      ++p;
    auto [next, ec] = std::from_chars(p, end, box[i]);
    // A NaN or infinite box value makes the whole box unreadable.
    if (ec != std::errc() || !std::isfinite(box[i]))
      return false;
    p = next;
  }
  return true;
}

// Keeps a box side inside the range libharu and PDF readers accept.
void clampSides(double box[4], const char *which)
{
  for (int axis = 0; axis < 2; ++axis) {
    // A reversed box gives a negative side, which is clamped up to 3 points by moving the far
    // edge. Example: "0 0 20000 100" keeps the height 100 and sets x1 to 14400.
    const double side = box[axis + 2] - box[axis];
    const double kept = std::clamp(side, kMinPageSide, kMaxPageSide);
    if (kept != side) {
      std::printf("PDF: %s %s of %g pt is outside %g..%g pt, using %g pt\n", which,
                  axis == 0 ? "width" : "height", side, kMinPageSide, kMaxPageSide, kept);
      box[axis + 2] = box[axis] + kept;
    }
  }
}

void setBox(HPDF_Page page, const char *key, const double box[4])
{
  HPDF_Box b;
  b.left = box[0];
  b.bottom = box[1];
  b.right = box[2];
  b.top = box[3];
  // The box array is added under the key straight into the page's dictionary, using memory from
  // the page's own memory manager.
  HPDF_Dict_Add(page, key, HPDF_Box_Array_New(page->mmgr, b));
}

void setInfo(PdfDocument *pdf, HPDF_InfoType type, const char *text, size_t maxLength)
{
  if (!pdf)
    return;
  // A null text gives an empty entry; longer texts are cut to maxLength bytes.
  const std::string kept = std::string(text ? text : "").substr(0, maxLength);
  HPDF_SetInfoAttr(pdf->doc, type, kept.c_str());
}

void setStyle(PdfDocument *pdf, std::optional<int> PdfDocument::*slot, const char *what, int style)
{
  if (!pdf)
    return;
  // 0..2 are the three join and cap values PDF defines.
  if (style < 0 || style > 2)
    std::printf("PDF: line %s %i is not 0..2, ignored\n", what, style);
  else
    pdf->*slot = style;
}

void appendArc(PdfDocument *pdf, double cx, double cy, double r, double startDeg,
               double endDeg, bool moveto)
{
  if (!drawable(pdf) || !finite({cx, cy, r, startDeg, endDeg}, pdf))
    return;
  const double a0 = startDeg * kPi / 180.0;
  const double sweep = (endDeg - startDeg) * kPi / 180.0;
  const double sx = cx + r * std::cos(a0), sy = cy + r * std::sin(a0);
  if (moveto)
    moveTo(pdf, sx, sy);
  else
    lineTo(pdf, sx, sy);
  // Example: a 360 degree sweep gives 4 pieces and 100 degrees gives 2 pieces of 50. The 1e-9
  // keeps an exact 90 degrees at one piece despite rounding. A zero sweep gives no pieces, so only
  // the start point is recorded.
  const int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9));
  const double step = pieces > 0 ? sweep / pieces : 0.0;
  // Control points of a cubic that matches the circle at both ends of a
  // piece and at its middle.
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  for (int i = 0; i < pieces; ++i) {
    const double t0 = a0 + i * step;
    // The last piece ends exactly at a0 + sweep, so rounding in i * step does not move the end
    // point.
    const double t1 = (i + 1 == pieces) ? a0 + sweep : t0 + step;
    const double c0 = std::cos(t0), s0 = std::sin(t0);
    const double c1 = std::cos(t1), s1 = std::sin(t1);
    // Each control point lies along the circle's tangent (-sin, cos) at its end, k times the
    // radius away from that end.
    record(pdf, PathOp::Curve,
           {cx + r * (c0 - k * s0), cy + r * (s0 + k * c0),
            cx + r * (c1 + k * s1), cy + r * (s1 - k * c1),
            cx + r * c1, cy + r * s1});
  }
}

} // namespace

// mode and limits are not used. The handle is given to libharu as user data for onError.
PdfDocument *cpdf_open(int, const void *)
{
  auto *pdf = new PdfDocument;
  pdf->doc = HPDF_New(onError, pdf);
  if (!pdf->doc) {
    std::printf("PDF: cannot create a document\n");
    delete pdf;
    return nullptr;
  }
  return pdf;
}

void pdf_enable_compression(PdfDocument *pdf, int onoff)
{
  if (pdf)
    HPDF_SetCompressionMode(pdf->doc, onoff ? HPDF_COMP_ALL : HPDF_COMP_NONE);
}

void pdf_init(PdfDocument *) {}

void pdf_page_init(PdfDocument *pdf, int, int rotation, const char *mediaBox,
                   const char *cropBox)
{
  if (!pdf)
    return;
  // If libharu cannot add a page, the previous page stays current.
  HPDF_Page page = HPDF_AddPage(pdf->doc);
  if (!page)
    return;
  pdf->page = page;
  // A path or transformation left over from the previous page is dropped.
  pdf->path.clear();
  pdf->pathTransform = Affine();

  double media[4];
  if (!parseBox(mediaBox, media)) {
    std::printf("PDF: unreadable media box \"%s\", using a letter page\n",
                mediaBox ? mediaBox : "");
    const double letter[4] = {0, 0, 8.5 * kPointsPerInch, 11 * kPointsPerInch};
    std::copy(letter, letter + 4, media);
  }
  clampSides(media, "media box");
  double crop[4];
  if (!parseBox(cropBox, crop)) {
    std::printf("PDF: unreadable crop box \"%s\", using the media box\n",
                cropBox ? cropBox : "");
    std::copy(media, media + 4, crop);
  }
  clampSides(crop, "crop box");
  setBox(page, "MediaBox", media);
  setBox(page, "CropBox", crop);

  // Negative multiples are accepted and turned into 0..359: -90 becomes ((-90 % 360) + 360) % 360
  // = 270.
  if (rotation % 90 != 0)
    std::printf("PDF: page rotation %i is not a multiple of 90, ignored\n", rotation);
  else if (rotation != 0)
    HPDF_Page_SetRotate(page, static_cast<HPDF_UINT16>(((rotation % 360) + 360) % 360));
}

// Byte limits for the four information texts: 62 for creator, title and subject, 126 for keywords.
void pdf_set_creator(PdfDocument *pdf, const char *text) { setInfo(pdf, HPDF_INFO_CREATOR, text, 62); }
void pdf_set_title(PdfDocument *pdf, const char *text) { setInfo(pdf, HPDF_INFO_TITLE, text, 62); }
void pdf_set_subject(PdfDocument *pdf, const char *text) { setInfo(pdf, HPDF_INFO_SUBJECT, text, 62); }
void pdf_set_keywords(PdfDocument *pdf, const char *text) { setInfo(pdf, HPDF_INFO_KEYWORDS, text, 126); }

void pdf_set_linejoin(PdfDocument *pdf, int style) { setStyle(pdf, &PdfDocument::join, "join", style); }
void pdf_set_linecap(PdfDocument *pdf, int style) { setStyle(pdf, &PdfDocument::cap, "cap", style); }

void pdf_set_linewidth(PdfDocument *pdf, float width)
{
  if (!pdf)
    return;
  // The negated comparison rejects NaN, and isfinite rejects infinity.
  if (!(width >= 0.0f) || !std::isfinite(width))
    std::printf("PDF: line width %g ignored\n", width);
  else
    pdf->width = width;
}

void pdf_set_rgb_stroke(PdfDocument *pdf, float r, float g, float b)
{
  if (!pdf || !finite({r, g, b}, pdf))
    return;
  // finite has already rejected NaN, so clamping always gives a value in 0..1.
  pdf->strokeRgb = std::array<double, 3>{std::clamp(double(r), 0.0, 1.0),
                                         std::clamp(double(g), 0.0, 1.0),
                                         std::clamp(double(b), 0.0, 1.0)};
}

void pdf_set_gray_fill(PdfDocument *pdf, float grey)
{
  if (pdf && finite({grey}, pdf))
    pdf->fillGrey = std::clamp(double(grey), 0.0, 1.0);
}

void pdf_moveto(PdfDocument *pdf, float x, float y)
{
  // Inches to points: x = 1 becomes 72.
  moveTo(pdf, x * kPointsPerInch, y * kPointsPerInch);
}

void pdf_lineto(PdfDocument *pdf, float x, float y)
{
  lineTo(pdf, x * kPointsPerInch, y * kPointsPerInch);
}

void pdf_moveto_pt(PdfDocument *pdf, float x, float y) { moveTo(pdf, x, y); }
void pdf_lineto_pt(PdfDocument *pdf, float x, float y) { lineTo(pdf, x, y); }

void pdf_closepath(PdfDocument *pdf)
{
  // A close on an empty path, or straight after another close, adds nothing.
  if (drawable(pdf) && !pdf->path.empty() && pdf->path.back().kind != PathOp::Close)
    record(pdf, PathOp::Close, {});
}

void pdf_stroke(PdfDocument *pdf) { paint(pdf, HPDF_Page_Stroke); }
void pdf_fill(PdfDocument *pdf) { paint(pdf, HPDF_Page_Fill); }

void pdf_translate(PdfDocument *pdf, float tx, float ty)
{
  Affine m;
  m.e = tx;
  m.f = ty;
  concat(pdf, m);
}

void pdf_scale(PdfDocument *pdf, float sx, float sy)
{
  Affine m;
  m.a = sx;
  m.d = sy;
  concat(pdf, m);
}

void pdf_circle_path(PdfDocument *pdf, float cx, float cy, float r)
{
  appendArc(pdf, cx, cy, r, 0.0, 360.0, true);
  pdf_closepath(pdf);
}

void pdf_arc_path(PdfDocument *pdf, float cx, float cy, float r, float startDeg,
                  float endDeg, bool moveto)
{
  appendArc(pdf, cx, cy, r, startDeg, endDeg, moveto);
}

void pdf_finalize(PdfDocument *pdf)
{
  // An unpainted path is dropped, but a transformation given inside it is still written, so the
  // page's space matches what later calls assumed.
  if (drawable(pdf))
    endPath(pdf);
}

bool pdf_save_to_file(PdfDocument *pdf, const char *path)
{
  if (!pdf)
    return false;
  if (!path || !*path) {
    std::printf("PDF: no file name given, nothing written\n");
    return false;
  }
  pdf_finalize(pdf);

  // Serialise into memory first, so that a document libharu cannot write
  // never touches the file.
  std::vector<HPDF_BYTE> bytes;
  // libharu writes the document into its own memory stream, which is then copied out;
  // HPDF_STREAM_EOF on the read counts as success.
  if (HPDF_SaveToStream(pdf->doc) == HPDF_OK) {
    bytes.resize(HPDF_GetStreamSize(pdf->doc));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    const HPDF_STATUS read = HPDF_ReadFromStream(pdf->doc, bytes.data(), &size);
    bytes.resize(read == HPDF_OK || read == HPDF_STREAM_EOF ? size : 0);
  }
  // Any failure above leaves bytes empty, so no file is opened.
  if (bytes.empty()) {
    std::printf("PDF: could not produce the document for \"%s\", nothing written\n", path);
    return false;
  }

  std::FILE *file = std::fopen(path, "wb");
  if (!file) {
    std::printf("PDF: cannot open \"%s\" for writing: %s\n", path, std::strerror(errno));
    return false;
  }
  // ok stays true only if the write, the flush and the close all succeed. errno is read before
  // fclose so that the close cannot change the reported cause.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  const int writeError = errno;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::printf("PDF: writing \"%s\" failed: %s\n", path, std::strerror(writeError));
    // The file has already been created, so whatever part of it was written is removed again.
    discardPartialFile(path);
  }
  return ok;
}

void pdf_close(PdfDocument *pdf)
{
  if (!pdf)
    return;
  // HPDF_Free releases the document with all its pages; the handle must not be used afterwards.
  HPDF_Free(pdf->doc);
  delete pdf;
}

#ifndef LUMIVAR_LINES_PDFKIT_H
#define LUMIVAR_LINES_PDFKIT_H

// The PDF writing kit: a small set of drawing calls that the line and HQ
// outputs use to write one-page vector documents.
//
// Call order: cpdf_open, pdf_enable_compression, pdf_init, pdf_page_init,
// information texts, graphics state, drawing, then pdf_finalize,
// pdf_save_to_file, pdf_close. Any other order still gives a valid file:
// - graphics state (line width, join, cap, stroke colour, fill grey) set while
//   a path is being built applies to that path: it is written before the
//   path, as the state in force when the path is painted;
// - a stroke or fill without a path is dropped;
// - a transformation given while a path is being built applies to the points
//   that follow it, and to later paths;
// - drawing before a page exists, or with a null handle, does nothing.
// The kit prints its own errors on standard output; no caller needs to check
// a result except that of pdf_save_to_file.
//
// Units: pdf_moveto/pdf_lineto take inches from the page's lower-left corner
// (72 points per inch); every other coordinate is in PDF points of the
// current user space (after pdf_translate/pdf_scale). Angles in degrees,
// counter-clockwise from +x.

// Opaque document handle.
struct PdfDocument;

// New document with the kit's defaults. The mode and the limits record are
// accepted for the call order only: 0 and null are the only values in use.
PdfDocument *cpdf_open(int mode, const void *limits);
// 1: deflate the content streams of pages started after this call
// (/FlateDecode); 0: write them as plain text.
void pdf_enable_compression(PdfDocument *pdf, int onoff);
// Starts the document (it exists from cpdf_open; kept for the call order).
void pdf_init(PdfDocument *pdf);
// Adds a page and makes it current. The boxes are texts of four numbers
// "x0 y0 x1 y1" in points (the callers write "0 0 %i %i"); a side outside
// 3..14400 points is clamped with a console line, an unreadable media box
// gives a US letter page, an unreadable crop box the media box. rotation is
// a multiple of 90. pagenum is informational: pages follow in call order.
void pdf_page_init(PdfDocument *pdf, int pagenum, int rotation,
                   const char *mediaBox, const char *cropBox);

// Document information entries; texts are kept to 62, 62, 62 and 126 bytes.
void pdf_set_creator(PdfDocument *pdf, const char *text);
void pdf_set_title(PdfDocument *pdf, const char *text);
void pdf_set_subject(PdfDocument *pdf, const char *text);
void pdf_set_keywords(PdfDocument *pdf, const char *text);

// Graphics state: join/cap 0..2 ("j", "J"), width >= 0 ("w"), stroke colour
// components 0..1 ("RG"), fill grey 0..1 ("g"). Values outside are clamped
// (colours) or ignored with a console line (styles, widths).
void pdf_set_linejoin(PdfDocument *pdf, int style);
void pdf_set_linecap(PdfDocument *pdf, int style);
void pdf_set_linewidth(PdfDocument *pdf, float width);
void pdf_set_rgb_stroke(PdfDocument *pdf, float r, float g, float b);
void pdf_set_gray_fill(PdfDocument *pdf, float grey);

// Path construction: inches (pdf_moveto, pdf_lineto) or points (_pt). A
// lineto without a current point starts the path there. Non-finite
// coordinates are dropped with a console line.
void pdf_moveto(PdfDocument *pdf, float x, float y);
void pdf_lineto(PdfDocument *pdf, float x, float y);
void pdf_moveto_pt(PdfDocument *pdf, float x, float y);
void pdf_lineto_pt(PdfDocument *pdf, float x, float y);
void pdf_closepath(PdfDocument *pdf);
// Paint and end the current path.
void pdf_stroke(PdfDocument *pdf);
void pdf_fill(PdfDocument *pdf);

// Append a translation / scaling to the current transformation ("cm").
void pdf_translate(PdfDocument *pdf, float tx, float ty);
void pdf_scale(PdfDocument *pdf, float sx, float sy);

// A closed circle of four cubic Bezier quarters, starting with a moveto at
// (cx + r, cy).
void pdf_circle_path(PdfDocument *pdf, float cx, float cy, float r);
// An arc from startDeg to endDeg (any sweep; end < start runs clockwise) in
// cubic Bezier pieces of at most 90 degrees. moveto true starts a new path at
// the arc's start point; false draws a line to it from the current point.
void pdf_arc_path(PdfDocument *pdf, float cx, float cy, float r,
                  float startDeg, float endDeg, bool moveto);

// Completes the document: a path left unpainted is dropped.
void pdf_finalize(PdfDocument *pdf);
// Writes the document to the path. Returns false, with a console line and
// no file left behind, when it cannot be written completely.
bool pdf_save_to_file(PdfDocument *pdf, const char *path);
// Releases the handle (null is allowed).
void pdf_close(PdfDocument *pdf);

#endif // LUMIVAR_LINES_PDFKIT_H

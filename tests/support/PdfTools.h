#ifndef LUMIVAR_TESTS_PDFTOOLS_H
#define LUMIVAR_TESTS_PDFTOOLS_H

// Helpers for tests that check written files with the command-line PDF tools
// (qpdf, pdfinfo, pdftoppm) and read rendered pages back as pixels.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lvtest {

// A fresh directory below the system's temp folder, removed with its
// contents when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // path()/name
  std::string file(const std::string &name) const;

private:
  std::string path_;
};

struct ToolResult {
  int exitCode = -1;  // -1 when the program could not be started
  std::string output; // standard output and error, interleaved
};

// Runs a program found on PATH with the arguments (no shell involved).
ToolResult runTool(const std::vector<std::string> &argv);
// True when the program can be found on PATH.
bool haveTool(const std::string &name);

// `qpdf --check`: exit code 0 means a structurally valid file.
ToolResult qpdfCheck(const std::string &pdf);
// The file with every stream decompressed and objects laid out as text
// (`qpdf --qdf --object-streams=disable`); empty when qpdf fails.
std::string qpdfExpand(const std::string &pdf);
// `pdfinfo` entries, key without the colon to trimmed value ("Page size" ->
// "590 x 590 pts", "Title" -> ...). Empty when pdfinfo fails.
std::map<std::string, std::string> pdfInfo(const std::string &pdf);

// An 8-bit image with rows from the top (as in PNM files).
struct Image {
  int width = 0;
  int height = 0;
  int channels = 0; // 1 grey, 3 RGB
  std::vector<uint8_t> data;

  bool valid() const { return width > 0 && height > 0; }
  uint8_t at(int x, int y, int channel = 0) const
  {
    return data[(static_cast<size_t>(y) * width + x) * channels + channel];
  }
  // Pixels in the rectangle [x0, x1] x [y0, y1] (clipped to the image) whose
  // first channel is below the threshold: "ink" on a white page.
  int countDark(int x0, int y0, int x1, int y1, int threshold = 128) const;
};

// Reads a binary PGM (P5) or PPM (P6) file; invalid() on any error.
Image readPnm(const std::string &path);
// Renders the first page with pdftoppm at the resolution (dots per inch) into
// a temp folder and reads it back, grey or RGB. One pixel covers 72 / dpi
// points; PDF y runs up, image rows down.
Image renderPdf(const std::string &pdf, int dpi, bool grey = true);

// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string &path);

} // namespace lvtest

#endif

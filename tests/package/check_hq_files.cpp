// Checks the files of the HQ drawing program: the TGA's header, that both
// the TGA and the PDF (rendered to the TGA's size by pdftoppm) show a
// hatching, neither empty nor a solid shape, that fills the picture without
// running off it, and that the two agree. Given a second TGA (the same
// model drawn before at another size and place), the TGA must show its
// picture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Ink {
  int width = 0, height = 0;
  std::vector<bool> pixels; // rows from the top
  bool at(int x, int y) const
  {
    return x >= 0 && y >= 0 && x < width && y < height && pixels[size_t(y) * width + x];
  }
};

int failures = 0;

void expect(bool ok, const char *what, double value)
{
  std::printf("%s %s: %g\n", ok ? "ok  " : "FAIL", what, value);
  failures += !ok;
}

std::string readFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Dark pixels (below mid grey) of width x height grey bytes.
Ink inkOf(const unsigned char *grey, int width, int height)
{
  Ink ink;
  ink.width = width;
  ink.height = height;
  ink.pixels.resize(size_t(width) * height);
  for (size_t i = 0; i < ink.pixels.size(); ++i)
    ink.pixels[i] = grey[i] < 128;
  return ink;
}

// An uncompressed 8-bit grey TGA with its origin at the top left.
bool readTga(const std::string &path, Ink &ink)
{
  const std::string bytes = readFile(path);
  if (bytes.size() < 18)
    return false;
  const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
  const int width = b[12] | b[13] << 8, height = b[14] | b[15] << 8;
  const std::string zeros(5, '\0');
  const bool header = b[0] == 0 && b[1] == 0 && b[2] == 3 && bytes.compare(3, 5, zeros) == 0 &&
                      bytes.compare(8, 4, std::string(4, '\0')) == 0 && b[16] == 8 && b[17] == 0x20;
  if (!header || width == 0 || height == 0 || bytes.size() != 18 + size_t(width) * height)
    return false;
  ink = inkOf(b + 18, width, height);
  return true;
}

// A binary PGM of 8-bit grey, as pdftoppm -gray writes it.
bool readPgm(const std::string &path, Ink &ink)
{
  const std::string bytes = readFile(path);
  int width = 0, height = 0, maxval = 0, offset = 0;
  if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &offset) != 3 ||
      maxval != 255 || bytes.size() != size_t(offset) + 1 + size_t(width) * height)
    return false;
  ink = inkOf(reinterpret_cast<const unsigned char *>(bytes.data()) + offset + 1, width, height);
  return true;
}

// Share of a's ink that has ink of b within r pixels.
double sharedInk(const Ink &a, const Ink &b, int r)
{
  long inked = 0, near = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.at(x, y))
        continue;
      ++inked;
      bool found = false;
      for (int dy = -r; dy <= r && !found; ++dy)
        for (int dx = -r; dx <= r && !found; ++dx)
          found = b.at(x + dx, y + dy);
      near += found;
    }
  return inked ? double(near) / inked : 0.0;
}

// A hatching: some ink, well below the area of the drawing's bounding box
// (a filled disc takes 79% of it), and rows that cross many separate lines
// (a solid shape gives one or two runs per row, an empty page none). The
// camera is pointed at the model: the drawing spans a good part of the
// picture (a speck does not) and stays inside it (a model cut by the
// picture's edge inks its border).
void expectHatching(const Ink &ink, const char *name)
{
  long count = 0, runs = 0, rows = 0, edge = 0;
  int left = ink.width, right = -1, top = ink.height, bottom = -1;
  for (int y = 0; y < ink.height; ++y) {
    long rowRuns = 0;
    for (int x = 0; x < ink.width; ++x) {
      if (!ink.at(x, y))
        continue;
      ++count;
      edge += x == 0 || y == 0 || x == ink.width - 1 || y == ink.height - 1;
      rowRuns += !ink.at(x - 1, y);
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
    runs += rowRuns;
    rows += rowRuns > 0;
  }
  const double box = right < 0 ? 0.0 : double(right - left + 1) * (bottom - top + 1);
  const std::string prefix = std::string(name) + " ";
  expect(count > 0.01 * ink.width * ink.height, (prefix + "ink, share of the image").c_str(),
         double(count) / (double(ink.width) * ink.height));
  expect(box > 0 && count < 0.6 * box, (prefix + "ink, share of its bounding box").c_str(),
         box > 0 ? count / box : 0.0);
  expect(rows > 0 && runs > 4 * rows, (prefix + "lines crossed per inked row").c_str(),
         rows > 0 ? double(runs) / rows : 0.0);
  const double span = right < 0 ? 0.0
                                 : std::max(double(right - left + 1) / ink.width,
                                            double(bottom - top + 1) / ink.height);
  expect(span > 0.4, (prefix + "ink span, share of the picture's side").c_str(), span);
  expect(edge == 0, (prefix + "inked pixels on the picture's edge").c_str(), double(edge));
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 3 && argc != 4) {
    std::printf("usage: check_hq_files image.tga page.pgm [earlier.tga]\n");
    return 2;
  }
  Ink tga, pdf;
  if (!readTga(argv[1], tga)) {
    std::printf("FAIL %s is not an 8-bit grey top-left TGA of its stated size\n", argv[1]);
    return 1;
  }
  expectHatching(tga, "TGA");
  if (!readPgm(argv[2], pdf) || pdf.width != tga.width || pdf.height != tga.height) {
    std::printf("FAIL %s is not a grey page of %d x %d pixels\n", argv[2], tga.width, tga.height);
    return 1;
  }
  expectHatching(pdf, "PDF");
  expect(sharedInk(tga, pdf, 2) > 0.9, "TGA ink near PDF ink, share", sharedInk(tga, pdf, 2));
  expect(sharedInk(pdf, tga, 2) > 0.9, "PDF ink near TGA ink, share", sharedInk(pdf, tga, 2));
  if (argc == 4) {
    Ink earlier;
    if (!readTga(argv[3], earlier) || earlier.width != tga.width || earlier.height != tga.height) {
      std::printf("FAIL %s is not a TGA of %d x %d pixels\n", argv[3], tga.width, tga.height);
      return 1;
    }
    expect(sharedInk(tga, earlier, 2) > 0.9, "TGA ink near the earlier picture's, share",
           sharedInk(tga, earlier, 2));
    expect(sharedInk(earlier, tga, 2) > 0.9, "earlier picture's ink near TGA ink, share",
           sharedInk(earlier, tga, 2));
  }
  return failures ? 1 : 0;
}

// Writes the demo's line textures as SGI RGB files (RGBA, uncompressed).
//
//   varlo_make_textures OUTPUT_DIR NAME...
//
// Each texture is one tile of a stroke: s runs along the stroke (the image's
// width), t across it (its height). The colour is white so that the stroke
// takes the scene's colour under MODULATE; the shape lives in the alpha
// channel, which is the same for t and 1 - t. The stroke textures join
// seamlessly from one tile to the next; "test" and "linetest" are diagnostic
// patterns that show where a tile restarts. Output is deterministic: noise
// comes from integer hashes, not from a random generator.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 32;
constexpr double kPi = 3.14159265358979323846;

// Position inside the tile: s in [0, 1) along the stroke, d in [0, 1] the
// distance from the stroke's centre line (1 at the image's top and bottom
// rows). px, py are the same in pixels (py >= 0, from the centre line).
struct Sample {
  double s, d, px, py;
};

using Style = std::function<double(const Sample &)>;

double smoothstep(double edge0, double edge1, double x)
{
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// 1 inside halfWidth, 0 outside, with a soft edge of the given width.
double band(double d, double halfWidth, double soft)
{
  return 1.0 - smoothstep(halfWidth - soft, halfWidth + soft, d);
}

double hash(int i, int j, uint32_t seed)
{
  uint32_t h = static_cast<uint32_t>(i) * 0x8da6b343u ^ static_cast<uint32_t>(j) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return (h & 0xffffff) / double(0x1000000);
}

// Smooth value noise in [0, 1), periodic in s with `cellsS` cells per tile so
// that the tile joins itself; `cellsD` cells across the half height.
double noise(double s, double d, int cellsS, int cellsD, uint32_t seed)
{
  const double x = s * cellsS, y = d * cellsD;
  const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
  const double fx = smoothstep(0, 1, x - i), fy = smoothstep(0, 1, y - j);
  const int i0 = ((i % cellsS) + cellsS) % cellsS, i1 = (i0 + 1) % cellsS;
  const double top = hash(i0, j, seed) * (1 - fx) + hash(i1, j, seed) * fx;
  const double bottom = hash(i0, j + 1, seed) * (1 - fx) + hash(i1, j + 1, seed) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Three octaves of noise, in [0, 1).
double fractal(double s, double d, int cellsS, int cellsD, uint32_t seed)
{
  return (4 * noise(s, d, cellsS, cellsD, seed) + 2 * noise(s, d, 2 * cellsS, 2 * cellsD, seed + 1) +
          noise(s, d, 4 * cellsS, 4 * cellsD, seed + 2)) /
         7.0;
}

double line(const Sample &p) { return band(p.d, 0.55, 0.1); }

double line1(const Sample &p) { return band(p.d, 0.22, 0.08); }

double line2(const Sample &p) { return std::exp(-std::pow(p.d / 0.45, 4)); }

double pen(const Sample &p)
{
  const double halfWidth = 0.34 + 0.06 * (noise(p.s, 0, 6, 1, 11) - 0.5);
  return band(p.d, halfWidth, 0.05);
}

// Two thin lines winding across each other, mirrored about the centre.
double penSquiggle(const Sample &p)
{
  const double offset = std::fabs(0.55 * std::sin(2 * kPi * 3 * p.s));
  return band(std::fabs(p.d - offset), 0.13, 0.06);
}

double pencil(const Sample &p)
{
  const double grain = fractal(p.s, p.d, 128, 12, 23);
  return band(p.d, 0.32, 0.1) * std::clamp(1.6 * grain - 0.05, 0.0, 1.0);
}

// Rough edge and dry holes where the chalk skipped the paper.
double chalkLike(const Sample &p, double halfWidth, double roughness, double holes,
                 double strength, uint32_t seed)
{
  const double edge = halfWidth + roughness * (fractal(p.s, 0, 8, 1, seed) - 0.5);
  const double paper = fractal(p.s, p.d, 96, 10, seed + 7);
  return strength * band(p.d, edge, 0.06) * smoothstep(holes - 0.08, holes + 0.08, paper);
}

double chalk(const Sample &p) { return chalkLike(p, 0.72, 0.3, 0.38, 0.95, 31); }

double chalkOld(const Sample &p) { return chalkLike(p, 0.62, 0.5, 0.42, 0.8, 47); }

// Bristle streaks running along the stroke.
double oilpaint(const Sample &p)
{
  const double edge = 0.82 + 0.1 * (noise(p.s, 0, 4, 1, 59) - 0.5);
  const double bristles = noise(p.s, p.d, 3, 20, 61);
  return band(p.d, edge, 0.05) * (0.55 + 0.45 * bristles);
}

// Short, thick dabs in rows, each row with its own rhythm.
double vangogh(const Sample &p)
{
  const int rows = 5;
  const int row = std::min(static_cast<int>(p.d * rows), rows - 1);
  const double phase = hash(row, 0, 71);
  const double dabs = 7 + row;
  const double x = p.s * dabs + phase;
  const double along = x - std::floor(x); // 0..1 within a dab
  const double dab = smoothstep(0.0, 0.15, along) * (1 - smoothstep(0.7, 0.85, along));
  const double across = p.d * rows - row; // 0..1 within the row
  const double ridge = 1 - smoothstep(0.3, 0.5, std::fabs(across - 0.5));
  return band(p.d, 0.9, 0.06) * std::clamp(0.25 + 0.75 * dab * ridge, 0.0, 1.0);
}

// A light wash with a darker rim where the pigment gathered.
double watercolor(const Sample &p)
{
  const double edge = 0.72 + 0.16 * (fractal(p.s, 0, 3, 1, 83) - 0.5);
  const double wash = 0.3 + 0.2 * fractal(p.s, p.d, 6, 3, 89);
  const double rim = 0.6 * std::exp(-std::pow((p.d - edge + 0.05) / 0.06, 2));
  return band(p.d, edge, 0.08) * std::min(1.0, wash + rim);
}

// Teapots seen from above, spout to the right, four to a tile.
double teapot(const Sample &p)
{
  const double cell = kWidth / 4.0;
  const double x = std::fmod(p.px, cell) - cell / 2, y = p.py;
  const double body = std::pow(x / 15, 2) + std::pow(y / 12, 2);
  double a = body <= 1 ? 1.0 : 0.0;
  if (x > 12 && x < 28 && y < 3.5 - 0.12 * (x - 12))
    a = 1.0; // spout
  const double handle = std::hypot(x + 16, y);
  if (x < -13 && handle > 5 && handle < 8)
    a = 1.0;
  if (std::fabs(std::sqrt(body) - 0.5) < 0.06)
    a = 0.55; // the lid's rim
  if (std::fabs(y) < 1 && (x < -24 || x > 28))
    a = 1.0; // the line that strings the teapots together
  return a;
}

// Eight blocks of rising height after a solid start bar: a tile restart shows
// as the jump from the tallest block back to the bar.
double test(const Sample &p)
{
  if (p.px < 4)
    return 1.0;
  const int block = static_cast<int>(p.s * 8);
  if (std::fmod(p.px, 32.0) > 30)
    return 0.0; // gap between blocks
  return p.d < (block + 1) / 8.0 ? (block % 2 ? 0.6 : 1.0) : 0.0;
}

// A wedge widening along the tile, with a start bar and ticks every 32
// pixels: restarts show as steps from wide to narrow.
double linetest(const Sample &p)
{
  if (p.px < 2)
    return 1.0;
  const double tick = std::fmod(p.px, 32.0) < 1 ? 0.5 : 0.0;
  return std::max(tick, band(p.d, 0.1 + 0.85 * p.s, 0.02));
}

struct Texture {
  const char *name;
  Style style;
};

const Texture kTextures[] = {
    {"chalk", chalk},       {"chalk_old", chalkOld}, {"line1", line1},
    {"line2", line2},       {"line", line},          {"linetest", linetest},
    {"oilpaint", oilpaint}, {"pen", pen},            {"pen_squiggle", penSquiggle},
    {"pencil", pencil},     {"teapot", teapot},      {"test", test},
    {"vangogh", vangogh},   {"watercolor", watercolor},
};

// Alpha of every pixel, rows from the bottom. Only the upper half is
// computed (4 x 4 samples per pixel); the lower half is its mirror image, so
// the symmetry across t is exact.
std::vector<uint8_t> renderAlpha(const Style &style)
{
  std::vector<uint8_t> alpha(kWidth * kHeight);
  const int half = kHeight / 2;
  for (int y = half; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      double sum = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          Sample p;
          p.px = x + (sx + 0.5) / 4;
          p.py = y + (sy + 0.5) / 4 - half;
          p.s = p.px / kWidth;
          p.d = p.py / half;
          sum += std::clamp(style(p), 0.0, 1.0);
        }
      const auto value = static_cast<uint8_t>(std::lround(sum / 16 * 255));
      alpha[y * kWidth + x] = value;
      alpha[(kHeight - 1 - y) * kWidth + x] = value;
    }
  return alpha;
}

void put16(std::vector<uint8_t> &out, unsigned value)
{
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t> &out, uint32_t value)
{
  put16(out, value >> 16);
  put16(out, value & 0xffff);
}

// SGI image file, verbatim storage: a 512-byte big-endian header, then one
// plane per channel (R, G, B, A), each with rows from the bottom.
std::vector<uint8_t> sgiFile(const char *name, const std::vector<uint8_t> &alpha)
{
  std::vector<uint8_t> out;
  put16(out, 474);   // magic
  out.push_back(0);  // verbatim
  out.push_back(1);  // one byte per channel
  put16(out, 3);     // dimensions
  put16(out, kWidth);
  put16(out, kHeight);
  put16(out, 4);     // channels
  put32(out, 0);     // smallest pixel value
  put32(out, 255);   // largest pixel value
  put32(out, 0);     // unused
  char imageName[80] = {};
  std::strncpy(imageName, name, sizeof imageName - 1);
  out.insert(out.end(), imageName, imageName + sizeof imageName);
  put32(out, 0);     // normal colour map
  out.resize(512, 0);
  for (int channel = 0; channel < 3; ++channel)
    out.insert(out.end(), kWidth * kHeight, 255);
  out.insert(out.end(), alpha.begin(), alpha.end());
  return out;
}

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fclose(file) == 0 && ok;
  if (!ok)
    std::remove(path.c_str());
  return ok;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME...\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const Texture *texture =
        std::find_if(std::begin(kTextures), std::end(kTextures),
                     [&](const Texture &t) { return std::strcmp(t.name, argv[i]) == 0; });
    if (texture == std::end(kTextures)) {
      std::fprintf(stderr, "unknown texture %s\n", argv[i]);
      return 1;
    }
    const std::string path = dir + "/" + texture->name + ".rgb";
    if (!writeFile(path, sgiFile(texture->name, renderAlpha(texture->style)))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

/*
 * Paints filled outlines and dots into an 8-bit greyscale image that starts white, then writes it
 * as an uncompressed TGA. Paths arrive with the origin at the image centre and y up; they are
 * shifted to pixel coordinates, filled by libart with the non-zero winding rule, and each span's
 * antialiased coverage darkens the pixels under it. begin must come first, and write clears the
 * image whether or not the file was written.
 */
#include <Lumivar/hq/TgaImageHQ.h>

#include <Lumivar/lines/PartialFile.h>

#include <libart_lgpl/art_svp.h>
#include <libart_lgpl/art_svp_intersect.h>
#include <libart_lgpl/art_svp_render_aa.h>
#include <libart_lgpl/art_svp_vpath.h>
#include <libart_lgpl/art_vpath.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SpanData {
  uint8_t *image;
  int stride;
  int x0;
  int x1;
};

void darkenRun(uint8_t *row, int from, int to, int coverage)
{
  // Coverage is 16.16 fixed point; its integer part is the strength passed to darken.
  const int v = coverage >> 16;
  if (v <= 0)
    return;
  for (int x = from; x < to; ++x)
    row[x] = TgaImageHQ::darken(row[x], v);
}

// The rasteriser's span callback: one image row, the coverage accumulated
// from the start value through the steps (16.16 fixed point).
void darkenSpan(void *data, int y, int start, ArtSVPRenderAAStep *steps, int n)
{
  const SpanData &span = *static_cast<SpanData *>(data);
  uint8_t *row = span.image + size_t(y) * size_t(span.stride);
  int coverage = start;
  int x = span.x0;
  for (int k = 0; k < n; ++k) {
    // Steps are clamped to the span's columns so runs stay inside the row, while their deltas
    // still add to the coverage.
    const int xe = std::clamp(steps[k].x, span.x0, span.x1);
    darkenRun(row, x, xe, coverage);
    coverage += steps[k].delta;
    x = xe;
  }
  darkenRun(row, x, span.x1, coverage);
}

} // namespace

uint8_t TgaImageHQ::darken(uint8_t p, int v)
{
  if (v <= 0)
    return p;
  if (v >= 255)
    return 0;
  // Roughly p (255 - v) / 256: p = 200, v = 128 gives 200 + ((128 - 25800) >> 8) = 200 - 101 = 99.
  const int q = p + ((128 - (v + 1) * int(p)) >> 8);
  return uint8_t(std::clamp(q, 0, 255));
}

int TgaImageHQ::dotSides(float radius)
{
  // About one side per three pixels of circumference, between 5 and 100000, made odd: r = 10 gives
  // ceil(20.94) = 21.
  const double c = std::ceil(2 * kPi * std::fabs(double(radius)) / 3);
  int n = int(std::max(5.0, std::min(c, 100000.0)));
  if (n % 2 == 0)
    ++n;
  return n;
}

bool TgaImageHQ::begin(int w, int h)
{
  clear();
  // The limits match the 16-bit width and height fields of the header that write produces.
  if (w < 1 || h < 1 || w > 65535 || h > 65535)
    return false;
  width_ = w;
  height_ = h;
  halfWidth_ = w / 2.0f;
  halfHeight_ = h / 2.0f;
  pixels_.assign(size_t(w) * size_t(h), 255);
  return true;
}

void TgaImageHQ::clear()
{
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
}

void TgaImageHQ::fillOutline(ContourElementHQ *head)
{
  std::vector<VectorPathEntryHQ> path;
  for (ContourElementHQ *e = head; e;)
    e = e->outputPath(path);
  if (path.empty() || !isOpen())
    return;
  // Forcing a MoveTo first and adding a LineTo back to the first point closes the ring.
  path.front().code = VectorPathEntryHQ::MoveTo;
  for (VectorPathEntryHQ &p : path) {
    p.x = p.x + halfWidth_;
    p.y = halfHeight_ - p.y;
  }
  const VectorPathEntryHQ first = path.front();
  path.push_back({VectorPathEntryHQ::LineTo, first.x, first.y});
  path.push_back({VectorPathEntryHQ::End, 0, 0});
  fillPath(path);
}

void TgaImageHQ::fillDot(const SbVec2f &centre, float r)
{
  if (!isOpen())
    return;
  const int n = dotSides(r);
  std::vector<VectorPathEntryHQ> path;
  path.reserve(size_t(n) + 2);
  // i reaches n so the last point repeats the first and closes the polygon.
  for (int i = 0; i <= n; ++i) {
    const double a = i * 2 * kPi / n;
    path.push_back({i == 0 ? VectorPathEntryHQ::MoveTo : VectorPathEntryHQ::LineTo,
                    r * std::cos(a) + centre[0] + halfWidth_,
                    halfHeight_ - (r * std::sin(a) + centre[1])});
  }
  path.push_back({VectorPathEntryHQ::End, 0, 0});
  fillPath(path);
}

void TgaImageHQ::fillPath(const std::vector<VectorPathEntryHQ> &path)
{
  if (!isOpen() || path.size() < 2)
    return;
  std::vector<ArtVpath> vpath;
  vpath.reserve(path.size() + 1);
  for (const VectorPathEntryHQ &p : path) {
    if (p.code == VectorPathEntryHQ::End)
      break;
    // One non-finite coordinate drops the whole path.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return;
    vpath.push_back({p.code == VectorPathEntryHQ::MoveTo ? ART_MOVETO : ART_LINETO, p.x, p.y});
  }
  // A fill needs at least three points, starting with a MoveTo.
  if (vpath.size() < 3 || vpath.front().code != ART_MOVETO)
    return;
  vpath.push_back({ART_END, 0, 0});

  // Non-zero winding through the intersector: self-overlapping outlines
  // (tight joins, reversals) fill once.
  ArtSVP *svp = art_svp_from_vpath(vpath.data());
  ArtSvpWriter *writer = art_svp_writer_rewind_new(ART_WIND_RULE_NONZERO);
  art_svp_intersector(svp, writer);
  ArtSVP *filled = art_svp_writer_rewind_reap(writer);
  art_svp_free(svp);
  SpanData span{pixels_.data(), width_, 0, width_};
  art_svp_render_aa(filled, 0, 0, width_, height_, darkenSpan, &span);
  art_svp_free(filled);
}

bool TgaImageHQ::write(const std::string &path)
{
  bool ok = isOpen();
  if (ok) {
    uint8_t header[18] = {0};
    // Type 3 is uncompressed greyscale; width and height go in little-endian; 8 bits per pixel;
    // 0x20 puts the origin at the top left, matching the row order of pixels_.
    header[2] = 3;
    header[12] = uint8_t(width_ & 0xff);
    header[13] = uint8_t(width_ >> 8);
    header[14] = uint8_t(height_ & 0xff);
    header[15] = uint8_t(height_ >> 8);
    header[16] = 8;
    header[17] = 0x20;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
      ok = false;
    } else {
      ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
           std::fwrite(pixels_.data(), 1, pixels_.size(), file) == pixels_.size();
      // fclose runs even after a failed write, and its own failure also counts; a failed file goes
      // to discardPartialFile.
      ok = (std::fclose(file) == 0) && ok;
      if (!ok)
        discardPartialFile(path);
    }
  }
  if (!ok)
    std::printf("couldn't write TGA!\n");
  clear();
  return ok;
}

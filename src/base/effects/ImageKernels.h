#ifndef LUMIVAR_EFFECTS_IMAGEKERNELS_H
#define LUMIVAR_EFFECTS_IMAGEKERNELS_H

#include <cstdint>
#include <functional>
#include <vector>

namespace lmv {

// A borrowed image of 8-bit samples: `components` bytes per pixel, pixel
// (x, y) at byte (x + width * y) * components, rows from the bottom.
struct ImageView {
  const uint8_t *bytes = nullptr;
  int width = 0;
  int height = 0;
  int components = 0;

  // No pixels (either side <= 0 or no data).
  bool empty() const;
  // Three components, a positive size and data.
  bool isRgb() const;
  bool sameSize(const ImageView &other) const;
  // Byte count width * height * components (0 when empty).
  size_t byteCount() const;
};

// Brightness used by every kernel: (r + g + b) / 3, integer division.
inline int greyOf(const uint8_t *rgb)
{
  return (rgb[0] + rgb[1] + rgb[2]) / 3;
}

// Per pixel: A's pixel where the input's grey > threshold, else B's.
// All three images RGB of one size; otherwise false and `out` untouched.
bool selectByBrightness(const ImageView &input, const ImageView &a, const ImageView &b,
                        int threshold, std::vector<uint8_t> &out);

// 3 x 3 box filter (channel sums / 9, integer) on every inner pixel; the
// outermost rows and columns keep the input's bytes (an image with a side
// of 2 or less is copied). RGB input only; otherwise false.
bool softenRgb(const ImageView &input, std::vector<uint8_t> &out);

// Lightening curve per channel: c < 188 gives (c * 350) >> 8, else 255.
// Writes input.byteCount() bytes to `out`. RGB input only; otherwise false.
bool lightenRgb(const ImageView &input, uint8_t *out);

// Halves every channel (c >> 1). RGB input only; otherwise false.
bool darkenRgb(const ImageView &input, std::vector<uint8_t> &out);

// Random black and white: per pixel t := draw() mod 256, white where
// grey >= t, else black. `draw` returns non-negative numbers (rand() in the
// node). RGB input only; otherwise false.
bool randomDitherRgb(const ImageView &input, const std::function<int()> &draw,
                     std::vector<uint8_t> &out);

// Ordered black and white: the threshold of pixel (x, y) is the first byte of
// matrix pixel (x mod mw, y mod mh); white where grey >= threshold. An empty
// matrix (a side <= 0, no components) copies the input. RGB input only.
bool matrixDitherRgb(const ImageView &input, const ImageView &matrix,
                     std::vector<uint8_t> &out);

// The ten tone images of the incremental texturer, darkest first.
constexpr int kToneCount = 10;

// Tones usable: image 0 RGB and every other tone of its size, RGB too.
bool tonesMatch(const ImageView *tones);

// Byte offset into a tone tile of size tileWidth x tileHeight (both > 0) for
// image pixel (x, y) shifted by the texture offset.
int toneTextureOffset(int x, int y, int offsetX, int offsetY, int tileWidth, int tileHeight);

// Blends the tone pixel at byte offset `offset` for a grey level 0..255:
// grey 0 is tone 0, 253..255 tone 9, and each band of 28 levels between
// runs linearly from tone k to k + 1 (truncated towards zero). `tones`
// must match (tonesMatch) and `offset` lie inside the tile.
void blendTonePixel(const ImageView *tones, int offset, int grey, uint8_t rgb[3]);

// Replaces each pixel's brightness by the tiled tone pattern; with a
// reference image of the input's size (RGB), adds its bytes, capped at 255.
// A reference of another size or component count is ignored. False (and
// `out` untouched) when the input is not RGB or the tones do not match.
bool textureWithTones(const ImageView &input, const ImageView *tones, const ImageView &ref,
                      int offsetX, int offsetY, std::vector<uint8_t> &out);

} // namespace lmv

#endif // LUMIVAR_EFFECTS_IMAGEKERNELS_H

/*
 * Small CPU kernels over 8-bit RGB images described by ImageView. They check their inputs with
 * isRgb and sameSize and return false before writing when a check fails; all but lightenRgb fill a
 * vector `out` of byteCount bytes. Pixels are walked by a flat index i whose pixel starts at byte
 * 3 * i. textureWithTones validates with tonesMatch, normalises the offsets, then for every pixel
 * takes toneTextureOffset, blends with blendTonePixel and optionally adds the reference image.
 */
#include <Lumivar/effects/ImageKernels.h>

#include <algorithm>

namespace lmv {

bool ImageView::empty() const
{
  return width <= 0 || height <= 0 || components <= 0 || bytes == nullptr;
}

bool ImageView::isRgb() const
{
  return !empty() && components == 3;
}

bool ImageView::sameSize(const ImageView &other) const
{
  return width == other.width && height == other.height;
}

size_t ImageView::byteCount() const
{
  if (empty())
    return 0;
  // Casting to size_t before multiplying keeps large images from overflowing int.
  return static_cast<size_t>(width) * static_cast<size_t>(height) *
         static_cast<size_t>(components);
}

namespace {

size_t pixelCount(const ImageView &image)
{
  return static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

} // namespace

bool selectByBrightness(const ImageView &input, const ImageView &a, const ImageView &b,
                        int threshold, std::vector<uint8_t> &out)
{
  if (!input.isRgb() || !a.isRgb() || !b.isRgb() || !a.sameSize(input) || !b.sameSize(input))
    return false;
  out.resize(input.byteCount());
  const size_t n = pixelCount(input);
  for (size_t i = 0; i < n; ++i) {
    // The test is strictly greater, so a grey equal to the threshold takes B's pixel.
    const uint8_t *from = greyOf(input.bytes + 3 * i) > threshold ? a.bytes : b.bytes;
    std::copy(from + 3 * i, from + 3 * i + 3, out.begin() + 3 * i);
  }
  return true;
}

bool softenRgb(const ImageView &input, std::vector<uint8_t> &out)
{
  if (!input.isRgb())
    return false;
  // Copying first leaves the border bytes as they are in the input. The sums always read input,
  // never out, so neighbours that are already blurred do not feed later pixels.
  out.assign(input.bytes, input.bytes + input.byteCount());
  const int w = input.width;
  for (int y = 1; y + 1 < input.height; ++y) {
    for (int x = 1; x + 1 < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            sum += input.bytes[(static_cast<size_t>(x + dx) + static_cast<size_t>(w) * (y + dy)) * 3 + c];
        out[(static_cast<size_t>(x) + static_cast<size_t>(w) * y) * 3 + c] =
            static_cast<uint8_t>(sum / 9);
      }
    }
  }
  return true;
}

bool lightenRgb(const ImageView &input, uint8_t *out)
{
  if (!input.isRgb() || out == nullptr)
    return false;
  const size_t n = input.byteCount();
  for (size_t i = 0; i < n; ++i) {
    const int c = input.bytes[i];
    // The curve meets 255 just below the cut: 187 * 350 >> 8 = 255, and 100 gives 136.
    out[i] = c < 188 ? static_cast<uint8_t>((c * 350) >> 8) : 255;
  }
  return true;
}

bool darkenRgb(const ImageView &input, std::vector<uint8_t> &out)
{
  if (!input.isRgb())
    return false;
  out.resize(input.byteCount());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>(input.bytes[i] >> 1);
  return true;
}

bool randomDitherRgb(const ImageView &input, const std::function<int()> &draw,
                     std::vector<uint8_t> &out)
{
  if (!input.isRgb())
    return false;
  out.resize(input.byteCount());
  const size_t n = pixelCount(input);
  for (size_t i = 0; i < n; ++i) {
    // With non-negative draws, t lies in 0..255, so a black pixel (grey 0) turns white only when t
    // is 0.
    const int t = draw() % 256;
    const uint8_t value = greyOf(input.bytes + 3 * i) >= t ? 255 : 0;
    std::fill(out.begin() + 3 * i, out.begin() + 3 * i + 3, value);
  }
  return true;
}

bool matrixDitherRgb(const ImageView &input, const ImageView &matrix,
                     std::vector<uint8_t> &out)
{
  if (!input.isRgb())
    return false;
  if (matrix.empty()) {
    out.assign(input.bytes, input.bytes + input.byteCount());
    return true;
  }
  out.resize(input.byteCount());
  const int mw = matrix.width;
  const int mh = matrix.height;
  for (int y = 0; y < input.height; ++y) {
    for (int x = 0; x < input.width; ++x) {
      const size_t i = static_cast<size_t>(x) + static_cast<size_t>(input.width) * y;
      // The matrix tiles the image: with a 4 x 4 matrix, pixel (5, 9) reads matrix pixel (1, 1).
      const size_t m = static_cast<size_t>(x % mw) + static_cast<size_t>(mw) * (y % mh);
      // Only the first component of the matrix pixel is read, whatever matrix.components is.
      const int t = matrix.bytes[m * matrix.components];
      const uint8_t value = greyOf(input.bytes + 3 * i) >= t ? 255 : 0;
      std::fill(out.begin() + 3 * i, out.begin() + 3 * i + 3, value);
    }
  }
  return true;
}

bool tonesMatch(const ImageView *tones)
{
  if (!tones[0].isRgb())
    return false;
  for (int k = 1; k < kToneCount; ++k)
    if (!tones[k].isRgb() || !tones[k].sameSize(tones[0]))
      return false;
  return true;
}

int toneTextureOffset(int x, int y, int offsetX, int offsetY, int tileWidth, int tileHeight)
{
  // textureWithTones passes offsets already in [0, tile) and non-negative x and y, so the result
  // is a non-negative byte offset.
  return (((y + offsetY) % tileHeight) * tileWidth + (x + offsetX) % tileWidth) * 3;
}

void blendTonePixel(const ImageView *tones, int offset, int grey, uint8_t rgb[3])
{
  if (grey <= 0) {
    std::copy(tones[0].bytes + offset, tones[0].bytes + offset + 3, rgb);
    return;
  }
  if (grey >= 253) {
    std::copy(tones[9].bytes + offset, tones[9].bytes + offset + 3, rgb);
    return;
  }
  // Grey 1..252 gives k 0..8, so k + 1 never goes past tone 9. For grey 100, k = 3 and f = 16, so
  // each channel is low + 16 * (high - low) / 28; grey 28 gives f = 28, which is exactly tone 1.
  const int k = (grey - 1) / 28;
  const int f = grey - 28 * k;
  const uint8_t *low = tones[k].bytes + offset;
  const uint8_t *high = tones[k + 1].bytes + offset;
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<uint8_t>(low[c] + f * (high[c] - low[c]) / 28);
}

bool textureWithTones(const ImageView &input, const ImageView *tones, const ImageView &ref,
                      int offsetX, int offsetY, std::vector<uint8_t> &out)
{
  if (!input.isRgb() || !tonesMatch(tones))
    return false;
  const bool useRef = ref.isRgb() && ref.sameSize(input);
  out.resize(input.byteCount());
  // Offsets may be negative; keep the tile position non-negative.
  const int tw = tones[0].width;
  const int th = tones[0].height;
  // For example, offsetX -3 with a tile width of 8 gives ((-3 % 8) + 8) % 8 = 5.
  const int ox = ((offsetX % tw) + tw) % tw;
  const int oy = ((offsetY % th) + th) % th;
  for (int y = 0; y < input.height; ++y) {
    for (int x = 0; x < input.width; ++x) {
      const size_t i = (static_cast<size_t>(x) + static_cast<size_t>(input.width) * y) * 3;
      uint8_t rgb[3];
      blendTonePixel(tones, toneTextureOffset(x, y, ox, oy, tw, th), greyOf(input.bytes + i), rgb);
      for (int c = 0; c < 3; ++c) {
        // rgb[c] + ref.bytes promotes to int, so a sum above 255 is capped rather than wrapped.
        const int value = useRef ? std::min(255, rgb[c] + ref.bytes[i + c]) : rgb[c];
        out[i + c] = static_cast<uint8_t>(value);
      }
    }
  }
  return true;
}

} // namespace lmv

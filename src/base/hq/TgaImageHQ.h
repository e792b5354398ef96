#ifndef LUMIVAR_HQ_TGAIMAGEHQ_H
#define LUMIVAR_HQ_TGAIMAGEHQ_H

#include <Lumivar/hq/ContourElementHQ.h>

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit grey image on white that filled shapes darken, anti-aliased with
// the non-zero winding rule, written as an uncompressed TGA file (type 3,
// origin at the top left). Shape coordinates are pixels from the image
// centre, y up.
class TgaImageHQ {
public:
  // A white image of w x h pixels; false (and no image) unless both sides
  // are 1 .. 65535.
  bool begin(int w, int h);
  bool isOpen() const { return !pixels_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // Grey value at column x, row y (rows from the top).
  uint8_t at(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  const std::vector<uint8_t> &pixels() const { return pixels_; }

  // Fills the closed outline starting at head; releases its pieces.
  void fillOutline(ContourElementHQ *head);
  // Fills a disk as a polygon of n = max(5, ceil(2 pi r / 3)) sides, n odd.
  void fillDot(const SbVec2f &centre, float radius);
  // Fills a closed polygon path in image coordinates (x right, y down) that
  // starts with a move-to and ends with an end entry. Paths with
  // non-finite points are skipped.
  void fillPath(const std::vector<VectorPathEntryHQ> &path);

  // Writes header and pixels to the file and frees the image. False, with
  // "couldn't write TGA!" and no file left behind, when it cannot be
  // written completely.
  bool write(const std::string &path);
  void clear();

  static int dotSides(float radius);
  // The darkening of one pixel by a coverage level v (0 .. 255).
  static uint8_t darken(uint8_t p, int v);

private:
  int width_ = 0;
  int height_ = 0;
  float halfWidth_ = 0.0f;
  float halfHeight_ = 0.0f;
  std::vector<uint8_t> pixels_;
};

#endif // LUMIVAR_HQ_TGAIMAGEHQ_H

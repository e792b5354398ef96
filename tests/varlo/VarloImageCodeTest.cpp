#include "VarloImageCode.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// An 8-bit grey image whose pixel i (row by row) is bright when bit i of
// `bits` is set.
QImage greyImage(int width, int height, unsigned long long bits)
{
  QImage image(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int i = y * width + x;
      image.scanLine(y)[x] = i < 64 && (bits >> i) & 1 ? 200 : 20;
    }
  return image;
}

std::string bytes(std::initializer_list<int> values)
{
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

} // namespace

TEST(VarloImageCode, PacksPixelBitsLeastSignificantFirst)
{
  struct Case {
    const char *what;
    QImage image;
    std::string code;
  } cases[] = {
      {"4x4 grey: two full bytes", greyImage(4, 4, 0x8001), bytes({4, 4, 0x01, 0x80})},
      {"3x3 grey: ninth bit in an unfinished byte", greyImage(3, 3, 0x1ff),
       bytes({3, 3, 0xff, 0x01})},
      {"rows run on into one byte", greyImage(2, 4, 0xa5), bytes({2, 4, 0xa5})},
      {"dark pixels give zero bytes, kept", greyImage(8, 1, 0), bytes({8, 1, 0})},
      {"width 256 keeps its low byte (zero)", greyImage(256, 1, 0),
       bytes({0, 1}) + std::string(32, '\0')},
      {"1-bit image: only the size", QImage(5, 7, QImage::Format_Mono), bytes({5, 7})},
  };
  for (const Case &c : cases) {
    std::ostringstream log;
    const QByteArray code = packImageCode(c.image, log);
    EXPECT_EQ(std::string(code.constData(), code.size()), c.code) << c.what;
  }
}

// 32-bit pixels: the bit comes from the first byte of each pixel in memory,
// and every examined byte is logged with its bit, one line per row.
TEST(VarloImageCode, ReadsFirstByteOfWidePixelsAndLogsRows)
{
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::black);
  auto *row0 = reinterpret_cast<unsigned char *>(image.scanLine(0));
  row0[0] = 255;  // first byte of pixel (0, 0)
  row0[5] = 255;  // second byte of pixel (1, 0): not examined
  image.scanLine(1)[4] = 128;  // first byte of pixel (1, 1)
  std::ostringstream log;
  const QByteArray code = packImageCode(image, log);
  ASSERT_EQ(code.size(), 3);
  EXPECT_EQ(static_cast<unsigned char>(code[2]), 0x09);
  EXPECT_EQ(log.str(), "255 1 0 0 \n0 0 128 1 \n\n");
}

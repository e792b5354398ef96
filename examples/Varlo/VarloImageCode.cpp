/*
 * Packs each pixel's first byte, thresholded at 127, as one bit, eight to a byte, after a two-byte
 * size header.
 */
#include "VarloImageCode.h"

#include <QImage>

QByteArray packImageCode(const QImage &image, std::ostream &log)
{
  QByteArray code;
  code.append(static_cast<char>(image.width() & 0xff));
  code.append(static_cast<char>(image.height() & 0xff));
  unsigned byte = 0;
  unsigned weight = 1;
  const int bytesPerPixel = image.depth() / 8;
  for (int y = 0; y < image.height(); ++y) {
    const uchar *row = image.constScanLine(y);
    for (int x = 0; bytesPerPixel > 0 && x < image.width() * bytesPerPixel;
         x += bytesPerPixel) {
      const unsigned v = row[x];
      log << v << ' ';
      if (v > 127) {
        byte |= weight;
        log << "1 ";
      } else {
        log << "0 ";
      }
      weight <<= 1;
      // Weight passes 128 after eight pixels; for example, 10 pixels give one full byte here and a
      // two-bit byte at the end.
      if (weight > 128) {
        code.append(static_cast<char>(byte));
        byte = 0;
        weight = 1;
      }
    }
    log << '\n';
  }
  log << '\n';
  if (weight != 1)
    code.append(static_cast<char>(byte));
  return code;
}

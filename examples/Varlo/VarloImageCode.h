#ifndef VARLO_VARLOIMAGECODE_H
#define VARLO_VARLOIMAGECODE_H

#include <QByteArray>

#include <ostream>

class QImage;

// Packs an image into a steganography code: the low 8 bits of its width and
// of its height, then one bit per pixel (set when the first byte of the
// pixel in memory is above 127), least significant bit first, eight pixels
// per byte, running on across rows; an unfinished last byte is kept. Images
// of fewer than 8 bits per pixel contribute no pixel bits. Each examined
// byte and its bit go to `log` ("v b " per pixel, one line per row). The
// result may hold zero bytes: its size is the code length.
QByteArray packImageCode(const QImage &image, std::ostream &log);

#endif

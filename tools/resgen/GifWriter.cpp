/*
 * Turns a list of images into one GIF held in memory and hands it to the device in a single write.
 * A first pass maps the pixels of the frames to indexes into one shared colour table, which has to
 * be complete before the header can state its size. A second pass compresses each frame's indexes
 * with lzw, whose codes CodePacker joins into bytes, and cuts the result into GIF sub-blocks.
 * Faults in the frames are found in the first pass, before the device is touched.
 */
#include "GifWriter.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QVector>

namespace {

// GIF stores 16-bit numbers low byte first: 300 becomes 0x2c 0x01.
void putWord(QByteArray& out, int value) {
  out.append(char(value & 0xff));
  out.append(char((value >> 8) & 0xff));
}

// Packs variable-width codes least significant bit first, as GIF wants.
class CodePacker {
 public:
  // Fewer than 8 bits stay behind after each call, so with codes of at most 12 bits no more than
  // 19 are pending and m_bits cannot overflow.
  void put(int code, int width) {
    m_bits |= quint32(code) << m_count;
    m_count += width;
    while (m_count >= 8) {
      m_bytes.append(char(m_bits & 0xff));
      m_bits >>= 8;
      m_count -= 8;
    }
  }
  QByteArray finish() {
    // The last partial byte goes out with its unused high bits zero.
    if (m_count > 0) m_bytes.append(char(m_bits & 0xff));
    m_bits = 0;
    m_count = 0;
    return m_bytes;
  }

 private:
  QByteArray m_bytes;
  quint32 m_bits = 0;
  int m_count = 0;
};

// The LZW code stream of one frame's colour indexes (GIF variant: a clear
// code first, the code width growing up to 12 bits, a clear code when the
// table is full).
QByteArray lzw(const QVector<quint8>& indexes, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  CodePacker packer;
  QHash<quint32, int> table;  // (prefix code << 8 | next index) -> code
  // clear and end take the two codes after the colour indexes: with minCodeSize 2 they are 4 and
  // 5, the first table entry is 6 and codes start 3 bits wide.
  int next = end + 1;
  int width = minCodeSize + 1;
  packer.put(clear, width);
  // -1 stands for a frame without pixels, which yields just the clear and end codes.
  int prefix = indexes.isEmpty() ? -1 : indexes.first();
  for (int i = 1; i < indexes.size(); ++i) {
    const quint8 c = indexes.at(i);
    // prefix is below 4096, so it and the 8-bit index share the key without overlapping.
    const quint32 key = (quint32(prefix) << 8) | c;
    const auto found = table.constFind(key);
    if (found != table.constEnd()) {
      prefix = found.value();
      continue;
    }
    // The longest known string ends here: its code goes out, and the string lengthened by c
    // becomes a new entry. c itself is not yet written and starts the next string.
    packer.put(prefix, width);
    table.insert(key, next++);
    // The reader widens one code later than it adds the entry.
    if (next > (1 << width) && width < 12) ++width;
    // Codes have at most 12 bits, so 4095 is the last one. The clear code still goes out at the
    // old width, and both sides then start over with an empty table.
    if (next == 4096) {
      packer.put(clear, width);
      table.clear();
      next = end + 1;
      width = minCodeSize + 1;
    }
    prefix = c;
  }
  if (prefix >= 0) packer.put(prefix, width);
  packer.put(end, width);
  return packer.finish();
}

}  // namespace

bool GifWriter::write(const QList<QImage>& frames, int delayCs, const QColor& matte, QIODevice* out) {
  m_error.clear();
  if (frames.isEmpty()) {
    m_error = QStringLiteral("no frames");
    return false;
  }
  const QSize size = frames.first().size();
  // Colour index 0 is the transparent one.
  QVector<QRgb> palette{qRgb(0, 0, 0)};
  QHash<QRgb, int> paletteIndex;
  QList<QVector<quint8>> indexed;
  for (const QImage& source : frames) {
    if (source.size() != size) {
      m_error = QStringLiteral("frames of different sizes");
      return false;
    }
    const QImage frame = source.convertToFormat(QImage::Format_ARGB32);
    QVector<quint8> pixels;
    pixels.reserve(size.width() * size.height());
    for (int y = 0; y < size.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < size.width(); ++x) {
        const QRgb p = line[x];
        const int a = qAlpha(p);
        if (a == 0) {
          pixels.append(0);
          continue;
        }
        // GIF has no partial transparency, so the pixel is blended with the matte by its alpha;
        // adding 127 rounds to the nearest value. With c 200, a 128 and m 0 this is 25727 / 255 =
        // 100.
        const auto mix = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
        const QRgb opaque = qRgb(mix(qRed(p), matte.red()), mix(qGreen(p), matte.green()), mix(qBlue(p), matte.blue()));
        int index = paletteIndex.value(opaque, -1);
        if (index < 0) {
          if (palette.size() == 256) {
            m_error = QStringLiteral("more than 255 colours");
            return false;
          }
          index = palette.size();
          palette.append(opaque);
          paletteIndex.insert(opaque, index);
        }
        pixels.append(quint8(index));
      }
    }
    indexed.append(pixels);
  }
  // The table size must be a power of two: 5 colours need 3 bits and are padded with black to 8
  // entries. Starting at 1 gives even a lone entry a table of two.
  int tableBits = 1;
  while ((1 << tableBits) < palette.size()) ++tableBits;

  QByteArray gif("GIF89a");
  putWord(gif, size.width());
  putWord(gif, size.height());
  gif.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));  // global table
  gif.append(char(0));                                                 // background index
  gif.append(char(0));                                                 // pixel aspect
  for (int i = 0; i < (1 << tableBits); ++i) {
    const QRgb c = i < palette.size() ? palette.at(i) : qRgb(0, 0, 0);
    gif.append(char(qRed(c)));
    gif.append(char(qGreen(c)));
    gif.append(char(qBlue(c)));
  }
  // Loop forever.
  gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  // GIF allows no code size below 2, even for a table of two colours.
  const int minCodeSize = qMax(2, tableBits);
  for (const QVector<quint8>& pixels : indexed) {
    // Graphic control: dispose to background, transparent index 0.
    gif.append("\x21\xf9\x04", 3);
    gif.append(char((2 << 2) | 1));
    putWord(gif, delayCs);
    gif.append(char(0));
    gif.append(char(0));
    gif.append(char(0x2c));
    putWord(gif, 0);
    putWord(gif, 0);
    putWord(gif, size.width());
    putWord(gif, size.height());
    gif.append(char(0));
    gif.append(char(minCodeSize));
    const QByteArray data = lzw(pixels, minCodeSize);
    // A sub-block has one length byte and so holds at most 255 bytes: 600 bytes go out as 255, 255
    // and 90. The zero byte after the loop ends the chain.
    for (int at = 0; at < data.size(); at += 255) {
      const int n = qMin(255, data.size() - at);
      gif.append(char(n));
      gif.append(data.constData() + at, n);
    }
    gif.append(char(0));
  }
  gif.append(char(0x3b));
  if (out->write(gif) != gif.size()) {
    m_error = out->errorString();
    return false;
  }
  return true;
}

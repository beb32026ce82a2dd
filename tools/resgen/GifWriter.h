// Writes an animated GIF (GIF89a, looping) from frames of one size: the
// format Qt's movie player reads, which Qt itself cannot write. Pixels
// that are fully transparent use the transparent colour; the others are
// laid over the matte colour and must then fit into one 255-colour table.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QIODevice;

class GifWriter {
 public:
  // delayCs: the time each frame shows, in hundredths of a second.
  bool write(const QList<QImage>& frames, int delayCs, const QColor& matte, QIODevice* out);
  const QString& error() const { return m_error; }

 private:
  QString m_error;
};

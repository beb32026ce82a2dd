// What the player really drew into each window of a test: a renderer
// installed through the player's render factory that, instead of drawing,
// measures every picture it is given (its mean brightness over a grid of
// points and a digest of those points) and keeps the figures per window
// handle. A black picture has a mean brightness near 16; a picture that
// changes gives new digests.
#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtGlobal>

namespace lpptest {

struct WindowPictures {
  int count = 0;
  int lastMean = 0;           // brightness 0 to 255 of the last picture
  int brightest = 0;          // the highest mean seen
  qint64 firstAtMs = -1;      // QElapsedTimer time of the first picture, ms since install
  QSet<quint32> digests;      // distinct pictures seen (by their sampled points)
};

class PictureProbe {
 public:
  // Installs itself as the player's render factory until destroyed.
  PictureProbe();
  ~PictureProbe();
  PictureProbe(const PictureProbe&) = delete;
  PictureProbe& operator=(const PictureProbe&) = delete;

  WindowPictures of(quintptr window) const;
  void record(quintptr window, int mean, quint32 digest);
  qint64 elapsedMs() const;

 private:
  mutable QMutex m_lock;
  QHash<quintptr, WindowPictures> m_windows;
  qint64 m_startNs = 0;
};

}  // namespace lpptest

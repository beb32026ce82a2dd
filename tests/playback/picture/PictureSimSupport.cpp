/*
 * Turns what the simulator sends and logs into values that tests can compare directly.
 */
#include "playback/picture/PictureSimSupport.h"

#include <QImage>

#include "devsim/DevSimLog.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewScreenProbe.h"

namespace pictest {

devsim::PictureReading readPicture(const QByteArray& bytes) {
  const QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
  // Bytes that do not decode stay a null image through the conversion and give a default reading.
  if (image.isNull()) return {};
  return previewtest::readCell(image, image.rect().adjusted(-1, -1, 1, 1), image.size());
}

std::vector<int> counterSpan(int from, int to) {
  // The end is left out: 3 to 6 gives 3, 4, 5, and equal bounds give an empty list.
  std::vector<int> out;
  for (int i = from; i < to; ++i) out.push_back(i);
  return out;
}

std::vector<std::string> loggedPictureSpans(devsim::DevSimServer& sim) {
  std::vector<std::string> spans;
  for (const devsim::LogEntry& entry : sim.Log().Snapshot()) {
    const std::string line = devsim::FormatLogEntry(entry);
    const size_t at = line.find(" pictures=");
    // Skips the leading space and keeps the rest of the line.
    if (at != std::string::npos) spans.push_back(line.substr(at + 1));
  }
  return spans;
}

}  // namespace pictest

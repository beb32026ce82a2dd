// The "preview-video-drag" format: the drag of one cell onto another. It
// carries the dragged cell frame's id (8 bytes, host order), never an
// address; a drop resolves the id through the registry of live frames, so a
// cell freed during the drag, or data offered by another program, is simply
// not taken.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class PreviewVideoFrame;
class QMimeData;

class PreviewVideoDrag {
 public:
  PreviewVideoDrag() = delete;

  static const char* const kFormat;  // "preview-video-drag"

  // Frames register at construction and leave at destruction.
  static quint64 registerFrame(PreviewVideoFrame* frame);
  static void unregisterFrame(quint64 id);

  static QByteArray payload(quint64 id);
  // The new drag data of the frame.
  static QMimeData* mimeData(quint64 id);
  // The live frame the data names, or null (other format, wrong size,
  // unknown or freed frame).
  static PreviewVideoFrame* resolve(const QMimeData* data);
};

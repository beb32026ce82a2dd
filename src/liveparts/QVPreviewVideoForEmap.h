// The small live view of one channel: its sub stream drawn into a video
// surface, a title label with the channel's name (in a grid) and a bar that
// floats over the picture while the mouse is on it (snapshot, manual
// record, digital zoom). The alarm video screen keeps a grid of them, the
// e-map shows one in a dialog. Holds its channel and device object by
// guarded pointers: a deleted channel or a logged-out device leaves a free
// view. Main thread only.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>

#include "core/tree/qvChannelData.h"
#include "wrapper/qt/DevSessionHandle.h"

class QLabel;
class QVVideoControlBar;
class Widget_Video;
class devBase;

class QVPreviewVideoForEmap : public QFrame {
  Q_OBJECT

 public:
  // fixedSize: 352 x 288 (e-map); gridMode: in the alarm video screen's
  // grid (title shown, no margins, sized by the grid).
  QVPreviewVideoForEmap(qvChannelData* channel, QWidget* parent, bool fixedSize, bool gridMode);
  ~QVPreviewVideoForEmap() override;

  // Null stops the picture; another channel replaces the one shown.
  void setChannel(qvChannelData* channel);
  void setAlarmToolTip(const QString& text) { setToolTip(text); }
  // Stops the picture and frees the view.
  void stopPreview();

  qvChannelData* channel() const { return m_channel.data(); }
  bool isFree() const { return m_channel.isNull(); }
  bool isPlaying() const { return bool(m_session); }
  QLabel* titleLabel() const { return m_titleLabel; }
  QVVideoControlBar* controlBar() const { return m_controlBar; }
  Widget_Video* surface() const { return m_surface; }

  // What the bar asks: a snapshot of the picture, the manual recording
  // started or ended, the digital zoom on or off. Each reports a failure
  // with a notice and answers false.
  bool capture();
  bool record();
  void zoom();
  bool isRecording() const { return m_recording; }
  bool isZoomOn() const { return m_zoom; }
  const QString& recordFile() const { return m_recordFile; }

 public slots:
  // The channel (or its device) is being deleted: the view lets it go and
  // its title stays hidden.
  void closeChannel(qvChannelData* channel);

 protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startPreview();
  void stopSession();
  void applyZoomArea();

  QPointer<qvChannelData> m_channel;
  Widget_Video* m_surface = nullptr;
  QLabel* m_titleLabel = nullptr;
  QVVideoControlBar* m_controlBar = nullptr;
  DevSessionHandle m_session;
  bool m_gridMode = false;
  bool m_fixedSize = false;
  bool m_stopped = false;
  bool m_recording = false;
  bool m_zoom = false;
  QString m_recordFile;
  QRect m_zoomArea;
  QPoint m_zoomPress;
  QRect m_zoomBand;
};

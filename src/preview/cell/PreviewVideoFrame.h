// One cell of the live grid: a framed holder of one live cell. It decides when
// a channel is bound and started, keeps a channel in one cell only, writes
// the operation log entries of live view, leaves room for the control bar,
// and lets the operator drag a cell onto another to swap them.
#pragma once

#include <QFrame>
#include <QPoint>

class PreviewVideo;
class QMimeData;
class QVUserRightApi;
class qvChannelData;

class PreviewVideoFrame : public QFrame {
  Q_OBJECT

 public:
  explicit PreviewVideoFrame(QWidget* parent = nullptr);
  ~PreviewVideoFrame() override;

  // Holds the channel (null: stops and empties) and starts it when play is
  // set and the channel can play.
  void setChannel(qvChannelData* ch, bool play);
  void startPreview();
  void stopPreview();
  // The control bar shows (or no longer shows) over this frame.
  void controlBarEnter(bool shown, int barHeight);
  // A cell dropped on this frame: swaps when the data names a live frame of
  // this program other than this one, and the drag came from that frame.
  bool dropCell(const QMimeData* data, QObject* dragSource);

  // Snapshot / recording toggle of a playing cell, with the user's rights.
  void startCapture();
  void startOrStopRecord();
  void openSoundSwitchVideo(bool on);
  void openOrCloseSound(bool on);
  void setVolume(int volume);
  // The display ratio of a playing cell (0 full window, 1 picture, 2 4:3, 3 16:9).
  void switchDispalyScale(int kind);

  qvChannelData* channel() const { return m_pChannel; }
  PreviewVideo* video() const { return m_pVideo; }
  quint64 dragId() const { return m_dragId; }
  bool pressed() const { return m_bPressed; }
  void setPressed(bool pressed) { m_bPressed = pressed; }

 signals:
  void videoStatusChanged();
  // Emitted by the target frame when the source frame was dropped on it.
  void switchVideoFrame(PreviewVideoFrame* source, PreviewVideoFrame* target);
  void previewStoped(PreviewVideoFrame* frame);
  // Emitted first by every stop, also of an empty frame and before a new
  // binding: the grid's restore ends there.
  void previewStopping();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void placeVideo(int barHeight);
  static bool canPlay(const qvChannelData* ch);
  // The cell's action when the current user has the channel right, else
  // the notice of the missing right; only while the cell plays.
  void runWithRight(bool (QVUserRightApi::*right)(qvChannelData*) const, void (PreviewVideo::*action)());

  bool m_bPressed = false;
  PreviewVideo* m_pVideo = nullptr;
  qvChannelData* m_pChannel = nullptr;
  QPoint m_pressPos;
  quint64 m_dragId = 0;
};

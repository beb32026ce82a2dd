// The small bar of tool buttons at the bottom of a playback window (remote
// and local playback), shown while the mouse is over a window that plays:
// snapshot, record (a recording picture while a clip runs) and zoom (only
// for channels whose device zooms). Each window owns one bar; the bar knows
// its window only as a widget: the window pushes its state
// (PlaybackBarState) and takes the bar's requests and its entering and
// leaving through the signals. While the window zooms the bar gives the
// application the zoom cursor. A page may keep one more instance that never
// gets a window and only stores state.
#pragma once

#include <QPointer>
#include <QWidget>

#include "playbackparts/PlaybackBarState.h"
#include "widgets/controls/Widget_Video_Controlbar.h"

class SSToolButton;

class QVPlaybackToolBar : public QWidget {
  Q_OBJECT

 public:
  // The tooltips' text ids.
  static constexpr int kTextSnapshot = 30;
  static constexpr int kTextRecord = 207;
  static constexpr int kTextZoom = 318;

  explicit QVPlaybackToolBar(QWidget* parent);
  ~QVPlaybackToolBar() override;

  // The window the bar sits on; without one the bar never shows.
  void setCurVideoWidget(QWidget* w);
  QWidget* curVideoWidget() const;
  // The visible bar; the window adds it to its layout under the video area.
  Widget_Video_Controlbar* getVideoControlbar() const { return m_pVideoControlbar; }
  // The window's state, applied when the bar shows next.
  void setWindowState(const PlaybackBarState& state);
  // Shows the bar with the state its window pushed last, or hides it.
  void hideControlbar(bool hide);
  // Cursor, record picture and enabled buttons from the window's state.
  void updateControlBar(const PlaybackBarState& state);
  // The zoom button only for channels whose device zooms.
  void updateBtnZoomState();
  void updateRecordState(bool recording);
  void setSyncPlay(bool on) { m_bSyncPlay = on; }
  bool isSyncPlay() const { return m_bSyncPlay; }
  void setParent1(QWidget* w) { m_pParent1 = w; }
  bool eventFilter(QObject* watched, QEvent* event) override;

  SSToolButton* zoomButton() const { return m_pBtnZoom; }
  SSToolButton* snapButton() const { return m_pBtnSnap; }
  SSToolButton* recordButton() const { return m_pBtnRecord; }
  // The strip the record button shows now.
  const QString& recordPicture() const { return m_recordPicture; }

 signals:
  // A button was clicked: the window selects itself and acts.
  void snapRequested();
  void recordRequested();
  void zoomRequested();
  // The bar showed over its window (with its height) or left it.
  void entered(bool entered, int height);

 private:
  void CreateWidget();
  void CreateConnection();
  SSToolButton* makeButton(const QString& tip, const char* picture, int kind);

  bool m_bSyncPlay = false;
  PlaybackBarState m_state;
  SSToolButton* m_pBtnZoom = nullptr;
  SSToolButton* m_pBtnSnap = nullptr;
  SSToolButton* m_pBtnRecord = nullptr;
  QWidget* m_pParent1 = nullptr;
  // Guarded: the page's instance may outlive a window it was shown.
  QPointer<QWidget> m_pCurVideoWidget;
  // Owned by the window whose layout holds it; by this bar until then.
  QPointer<Widget_Video_Controlbar> m_pVideoControlbar;
  QString m_recordPicture;
};

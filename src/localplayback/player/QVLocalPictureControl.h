// The mouse on a picture that a local playback session renders, and what
// the session draws over it: in zoom mode the operator drags rectangles
// (shown in red while dragged) and the session shows the part dragged,
// nested ever deeper, a click returning to the whole picture; in fisheye
// mode every press, release, double click, move and wheel turn steers the
// session's dewarped view. The owner (the single-file player, later the
// local playback windows) installs the control on its picture widget,
// attaches its session and switches the modes; the control never consumes
// an event.
//
// The session's draw callback runs on the player's thread: it finds the
// control through a registry by the session's token and reads a copy of
// the zoom state that the main thread keeps under the control's lock.
// Detaching (before the session stops) returns only when no callback draws
// with the old state.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <mutex>

#include "localplayback/player/QVLocalPlayApi.h"
#include "widgets/video/FisheyeMouse.h"
#include "widgets/video/VideoZoom.h"

class QWidget;

class QVLocalPictureControl : public QObject {
  Q_OBJECT

 public:
  // The red of the rectangle being dragged.
  static constexpr qv_color kBandColour{1.0f, 0.0f, 0.0f};

  explicit QVLocalPictureControl(QWidget* picture, QObject* parent = nullptr);
  ~QVLocalPictureControl() override;

  // The session the mouse and the drawing act on.
  void attach(QVLocalPlayApi* api, int vendor, void* session, quintptr token);
  // No session any more; returns when no callback draws for the old one.
  void detach();

  bool zoomOn() const { return m_zoomOn; }
  bool fisheyeOn() const { return m_fisheyeOn; }
  // Zoom mode on: the zoom cursor over the whole application.
  void startZoom();
  // Zoom mode off: the whole picture again, the arrow cursor.
  void resetZoom();
  // Set and cleared by the owner: mouse events go to the session's fisheye
  // control while zoom is off.
  void setFisheye(bool on) { m_fisheyeOn = on; }

  const videozoom::ZoomState& zoomState() const { return m_zoom; }
  const fisheyemouse::MousePoints& fisheyePoints() const { return m_points; }

  // The session's draw callback (context: the session's context).
  static void drawCallback(void* view, void* context);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct DrawState {
    QVLocalPlayApi* api = nullptr;
    int vendor = 0;
    void* session = nullptr;
    bool zoom = false;
    QRect band;
    int width = 0;
    int height = 0;
  };

  void zoomEvent(QEvent* event);
  void fisheyeEvent(QEvent* event);
  void sendViewArea(const qv_rect& area);
  // Publishes the state the draw callback reads.
  void updateDrawState();

  QPointer<QWidget> m_picture;
  QVLocalPlayApi* m_api = nullptr;
  int m_vendor = 0;
  void* m_session = nullptr;
  quintptr m_token = 0;
  bool m_zoomOn = false;
  bool m_fisheyeOn = false;
  videozoom::ZoomState m_zoom;
  fisheyemouse::MousePoints m_points;

  mutable std::mutex m_drawMutex;
  DrawState m_drawState;
};

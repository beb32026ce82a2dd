// The program's one single-file player: the player (Widget_Menu_OpenVideo)
// in a dialog frame of its own, made on first use and kept, with its file
// list, until the services go. Opening a file shows the frame unless it
// shows already. Closing the frame, or the program ending, stops the
// session. The frame is not counted among the open dialogs. A double click on the
// picture puts the frame in the window manager's full screen and back;
// Escape always leaves full screen (and only then closes the frame).
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include "core/services/QVVideoPlayerApi.h"

class Dialog_Base;
class QShortcut;
class Widget_Menu_OpenVideo;

class QVSingleFilePlayer : public QObject, public QVVideoPlayerApi {
  Q_OBJECT

 public:
  explicit QVSingleFilePlayer(QObject* parent = nullptr);
  ~QVSingleFilePlayer() override;

  void openVideo(const QString& path) override;

  // Made on first use.
  Dialog_Base* frame();
  Widget_Menu_OpenVideo* player();
  bool isFullScreen() const;

 public slots:
  void toggleFullScreen();

 private:
  void enterFullScreen();
  void leaveFullScreen();

  QPointer<Dialog_Base> m_frame;
  QPointer<Widget_Menu_OpenVideo> m_player;
  QShortcut* m_escape = nullptr;
  QSize m_normalSize;
};

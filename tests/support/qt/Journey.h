// A journey: a real program on a virtual X server of its own, driven by real
// input (xdotool moves the pointer, clicks and types through the server),
// watched through screenshots taken from the server and pixel probes. Each
// screenshot is kept as <artifacts>/<journey>/<step>.png, where <artifacts>
// is the build's artifacts folder (QV_ARTIFACTS_DIR).
//
// With a network namespace named at construction (a name under /run/netns),
// the server, the program and xdotool run inside it (`ip netns exec`), and
// the screen is read by a thread that joined it: a client finds an X server
// first by an abstract socket name, and each network namespace has its own
// of those, so from outside ":N" could reach another server of that number.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "support/ChildProcess.h"
#include "support/qt/XvfbServer.h"

namespace qvtest {

class Journey {
 public:
  explicit Journey(QString name, QSize screen = QSize(1920, 1080), QString netns = {});
  ~Journey();

  // Whether the X server runs; error() says why not.
  bool ready() const { return m_server.running(); }
  const QString& error() const { return m_error; }
  const QString& display() const { return m_server.display(); }
  // The folder the screenshots go to.
  QString artifactsDir() const;

  // Starts the program on the journey's display, with the given environment
  // variables ("NAME=value") added; its standard output is read with
  // readLine, its standard error is the test's.
  bool start(const QString& program, const QStringList& arguments, const QStringList& environment = {});
  // One line of the program's standard output, or false past the deadline.
  bool readLine(QString& line, int deadlineMs = 30000);
  // Waits until the program ended; its exit code, or -1 past the deadline.
  int waitExit(int deadlineMs = 30000);
  // Kills the program at once (SIGKILL), as a crash ends it.
  void killProgram();
  // Stops the program where it is (SIGSTOP), so that what it had done by
  // then can be read before killProgram; false when it does not run.
  bool pauseProgram();

  // The id of a mapped window whose name is title, or 0 past the deadline.
  unsigned long waitForWindow(const QString& title, int deadlineMs = 30000);

  // Real input through the server.
  bool moveTo(QPoint screenPos);
  bool click(QPoint screenPos, int button = 1);
  bool press(int button = 1);
  bool release(int button = 1);
  bool type(const QString& text);
  bool key(const QString& keys);
  // Clicks and waits until the top-level window under the pointer holds the
  // keyboard. There is no window manager: the program takes the focus itself
  // once it has handled the click, and keys typed before that reach the
  // window that had it.
  bool clickForKeyboard(QPoint screenPos, int deadlineMs = 30000);

  // The screen now, kept as <step>.png.
  QImage screenshot(const QString& step);
  // The screen now, not kept.
  QImage grab() const;
  // Takes screenshots until the condition holds on one (kept as <step>.png),
  // or until the deadline (the last one is kept, and false returned).
  bool waitForScreen(const QString& step, const std::function<bool(const QImage&)>& condition,
                     int deadlineMs = 30000);

  // Whether the pixel is within tolerance of the colour on each channel.
  static bool near(QRgb pixel, const QColor& colour, int tolerance = 8);

 private:
  bool xdotool(const QStringList& arguments, QString* out = nullptr);

  QString m_name;
  QString m_netns;
  QStringList m_launcher;  // "ip netns exec NAME" with a namespace, else nothing
  XvfbServer m_server;
  std::unique_ptr<ChildProcess> m_program;
  QString m_error;
};

}  // namespace qvtest

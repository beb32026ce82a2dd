/*
 * Runs a program and xdotool as child processes on a virtual X server and reads that server's
 * screen as images. Both kinds of command get the same prefix: the namespace launcher, if there is
 * one, then env with DISPLAY. The waits poll through pause(), so the test's event loop keeps
 * running, and give up at a deadline. The constructor brings up the server, and start() must
 * succeed before readLine, waitExit or killProgram has a program to act on.
 */
#include "support/qt/Journey.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "support/qt/XScreenGrab.h"
#include "support/BuildPaths.h"

namespace qvtest {

namespace {

std::vector<std::string> toArgv(const QStringList& list) {
  std::vector<std::string> argv;
  for (const QString& item : list) argv.push_back(item.toStdString());
  return argv;
}

// The command line prefix that runs a program inside the namespace; the
// iproute2 program replaces itself by the program, so a process id stays
// the program's.
QStringList netnsLauncher(const QString& netns) {
  if (netns.isEmpty()) return {};
  return {QStringLiteral("/sbin/ip"), QStringLiteral("netns"), QStringLiteral("exec"), netns};
}

// Lets the test's own event loop run between two looks at the screen.
void pause() {
  // A plain sleep here would hold up the test's own timers and queued signals for the 20 ms.
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

// Members initialise in the order of their declaration: m_netns, m_launcher, m_server. Each is
// built from the one before, so reordering them in the header would read a member not yet
// constructed.
Journey::Journey(QString name, QSize screen, QString netns)
    : m_name(std::move(name)),
      m_netns(std::move(netns)),
      m_launcher(netnsLauncher(m_netns)),
      m_server(screen, m_launcher) {
  if (!m_server.running()) m_error = m_server.error();
  // QImage::save creates no folders, so this one must exist before the first screenshot.
  QDir().mkpath(artifactsDir());
}

// Destruction runs against the declaration order, so m_program goes while m_server still provides
// its display.
Journey::~Journey() = default;  // the program, then the server, stop by their own ids

// QV_ARTIFACTS_DIR in the environment moves the screenshots elsewhere, so
// that runs side by side keep their own.
QString Journey::artifactsDir() const {
  return qEnvironmentVariable("QV_ARTIFACTS_DIR", QString::fromUtf8(qvtest::BuildPath("QV_ARTIFACTS_DIR"))) +
         QLatin1Char('/') + m_name;
}

bool Journey::start(const QString& program, const QStringList& arguments, const QStringList& environment) {
  // A second start() replaces the earlier ChildProcess object; the other methods then act on the
  // new one.
  m_program = std::make_unique<ChildProcess>();
  // env sets the display of the program alone (no shell).
  QStringList argv = m_launcher;
  argv += {QStringLiteral("env"), QStringLiteral("DISPLAY=") + display(), QStringLiteral("QT_QPA_PLATFORM=xcb")};
  // env applies assignments from left to right, so an entry here overrides the DISPLAY or platform
  // set above. They must stand before the program, as env takes the first word without "=" for the
  // command.
  argv += environment;
  argv += program;
  argv += arguments;
  if (!m_program->start(toArgv(argv), ChildIo{ChildOutput::Capture, ChildOutput::Inherit})) {
    m_error = QStringLiteral("%1 cannot be started").arg(program);
    return false;
  }
  return true;
}

// Leaves line untouched when it returns false, which is also the answer before start().
bool Journey::readLine(QString& line, int deadlineMs) {
  if (!m_program) return false;
  std::string text;
  if (!m_program->readLine(text, static_cast<uint32_t>(deadlineMs))) return false;
  line = QString::fromStdString(text);
  return true;
}

void Journey::killProgram() {
  if (m_program) m_program->kill();
}

bool Journey::pauseProgram() { return m_program && m_program->pause(); }

// Gives -1 also when no program was started.
int Journey::waitExit(int deadlineMs) {
  return m_program ? m_program->waitExit(static_cast<uint32_t>(deadlineMs)) : -1;
}

// Runs one xdotool process to its end and takes exit code 0 as success. The output is handed over
// whatever the code, so callers look at it after true.
bool Journey::xdotool(const QStringList& arguments, QString* out) {
  QStringList argv = m_launcher;
  argv += {QStringLiteral("env"), QStringLiteral("DISPLAY=") + display(), QStringLiteral("xdotool")};
  argv += arguments;
  std::string captured;
  const int code = runProcess(toArgv(argv), ChildIo{ChildOutput::Capture, ChildOutput::Discard}, &captured);
  if (out) *out = QString::fromStdString(captured);
  return code == 0;
}

// Looks at least once, even with a deadline of 0. xdotool reads the name as a regular expression:
// the anchors keep "Main" from matching "Main view", and special characters in title keep their
// pattern meaning.
unsigned long Journey::waitForWindow(const QString& title, int deadlineMs) {
  QDeadlineTimer deadline(deadlineMs);
  do {
    QString out;
    if (xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QLatin1Char('^') + title + QLatin1Char('$')},
                &out)) {
      // Several matches come one id per line and the first is taken; text that is no number gives
      // 0 and the search goes on.
      const unsigned long id = out.section(QLatin1Char('\n'), 0, 0).trimmed().toULong();
      if (id != 0) return id;
    }
    pause();
  } while (!deadline.hasExpired());
  return 0;
}

bool Journey::moveTo(QPoint p) {
  return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

bool Journey::click(QPoint p, int button) {
  // Both commands go to one xdotool process, which runs them in order, so the click lands at the
  // new position.
  return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                  QString::number(button)});
}

bool Journey::press(int button) { return xdotool({QStringLiteral("mousedown"), QString::number(button)}); }

bool Journey::release(int button) { return xdotool({QStringLiteral("mouseup"), QString::number(button)}); }

// The "--" ends the options, so a text such as "-5" is typed and not parsed.
bool Journey::type(const QString& text) { return xdotool({QStringLiteral("type"), QStringLiteral("--"), text}); }

bool Journey::key(const QString& keys) { return xdotool({QStringLiteral("key"), QStringLiteral("--"), keys}); }

bool Journey::clickForKeyboard(QPoint p, int deadlineMs) {
  if (!click(p)) return false;
  QDeadlineTimer deadline(deadlineMs);
  do {
    // The top-level window under the pointer (a child of the root) and the
    // window the server gives the keys to.
    QString location;
    QString focus;
    if (xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, &location) &&
        xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}, &focus)) {
      unsigned long under = 0;
      for (const QString& line : location.split(QLatin1Char('\n'))) {
        // "WINDOW=" is 7 characters long, so "WINDOW=4194311" gives 4194311.
        if (line.startsWith(QLatin1String("WINDOW="))) under = line.mid(7).trimmed().toULong();
      }
      // An unreadable id converts to 0; without the first test two failed readings would count as
      // a match.
      if (under != 0 && under == focus.trimmed().toULong()) return true;
    }
    pause();
  } while (!deadline.hasExpired());
  return false;
}

QImage Journey::grab() const {
  if (m_netns.isEmpty()) return grabXScreen(display());
  // Joining a network namespace changes only the calling thread.
  QImage image;
  const std::string path = "/run/netns/" + m_netns.toStdString();
  // A thread of its own joins the namespace and then ends, so the test's thread stays in its own.
  // The join below makes the image complete before it is returned; a failed open or setns leaves
  // it null.
  std::thread reader([&] {
    const int ns = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0) return;
    const bool joined = setns(ns, CLONE_NEWNET) == 0;
    close(ns);
    if (joined) image = grabXScreen(display());
  });
  reader.join();
  return image;
}

QImage Journey::screenshot(const QString& step) {
  QImage image = grab();
  if (!image.isNull()) image.save(artifactsDir() + QLatin1Char('/') + step + QStringLiteral(".png"), "PNG");
  return image;
}

// The deadline is checked after a grab, so the condition gets at least one look at a readable
// screen, and one met on the last look still counts. The condition is not called with a null
// image.
bool Journey::waitForScreen(const QString& step, const std::function<bool(const QImage&)>& condition,
                            int deadlineMs) {
  QDeadlineTimer deadline(deadlineMs);
  for (;;) {
    const QImage image = grab();
    const bool met = !image.isNull() && condition(image);
    if (met || deadline.hasExpired()) {
      if (!image.isNull()) image.save(artifactsDir() + QLatin1Char('/') + step + QStringLiteral(".png"), "PNG");
      return met;
    }
    pause();
  }
}

// Alpha is ignored. With tolerance 8, a red of 200 accepts 192 to 208.
bool Journey::near(QRgb pixel, const QColor& colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

}  // namespace qvtest

// qv_drag_tree_window --title TITLE --at X,Y [--sites]
// The drag journey's program (see DragTreeWindow.h): the drop-site program
// runs with --sites, the other program that drags into it without.
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include "DragTreeWindow.h"
#include "app/lookups/QVAppLookups.h"

namespace {

// Prints the "ready" line once the window is first exposed, when its place
// on screen is known.
class ReadyOnExpose : public QObject {
 public:
  explicit ReadyOnExpose(DragTreeWindow* window) : m_window(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !m_done) {
      m_done = true;
      QTimer::singleShot(0, this, [this] { QTextStream(stdout) << m_window->readyLine() << Qt::endl; });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  DragTreeWindow* m_window;
  bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser options;
  const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("window title"), QStringLiteral("title"));
  const QCommandLineOption at(QStringLiteral("at"), QStringLiteral("window position"), QStringLiteral("x,y"));
  const QCommandLineOption sites(QStringLiteral("sites"), QStringLiteral("with the drop sites"));
  options.addOptions({title, at, sites});
  options.process(app);
  installTextAndSkinLookups();

  DragTreeWindow window(options.value(title), options.isSet(sites));
  const QStringList corner = options.value(at).split(QLatin1Char(','));
  window.move(corner.value(0).toInt(), corner.value(1).toInt());
  ReadyOnExpose ready(&window);
  window.winId();
  window.windowHandle()->installEventFilter(&ready);
  window.show();
  return app.exec();
}

// The gallery program: qv_widget_gallery [--language FILE] [--report PATH]
// FILE is a file of the "Language" folder beside the program (ENU.xml by
// default; PSEUDO.xml marks every text). Once the window is on screen it
// writes the report (widget rectangles, unmarked texts) to PATH and prints
// "ready"; tile clicks are printed as "mouseClicked <page>". When another of
// its pages is shown it writes the report again and prints "page <index>".
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include "GalleryWindow.h"
#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/QVAppLookups.h"
#include "app/lookups/ResFun.h"

namespace {

// Writes the report once the window is first exposed, when its place on
// screen is known.
class ReportOnExpose : public QObject {
 public:
  ReportOnExpose(GalleryWindow* window, QString path) : m_window(window), m_path(std::move(path)) {
    connect(window, &GalleryWindow::pageShown, this, [this](int index) {
      QTimer::singleShot(0, this, [this, index] { write(QStringLiteral("page %1").arg(index)); });
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !m_done) {
      m_done = true;
      // Queued, so the first paint of the exposed window comes first.
      QTimer::singleShot(0, this, [this] { write(QStringLiteral("ready")); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void write(const QString& line) {
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(QJsonDocument(m_window->report()).toJson());
      file.commit();
    }
    QTextStream(stdout) << line << Qt::endl;
  }
  GalleryWindow* m_window;
  QString m_path;
  bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser options;
  const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("language file"),
                                    QStringLiteral("file"), QStringLiteral("ENU.xml"));
  const QCommandLineOption report(QStringLiteral("report"), QStringLiteral("report file"), QStringLiteral("path"));
  options.addOptions({language, report});
  options.process(app);

  InitXmlLanguage(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + options.value(language));
  installTextAndSkinLookups();
  QFile sheet(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
  if (sheet.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(sheet.readAll()));

  GalleryWindow window;
  window.move(0, 0);
  window.resize(1900, 1040);
  ReportOnExpose reporter(&window, options.value(report));
  window.winId();  // makes the native window, to watch its expose events
  if (options.isSet(report)) window.windowHandle()->installEventFilter(&reporter);
  window.show();
  return app.exec();
}

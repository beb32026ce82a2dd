// Another program that drags onto ours: a small window that, pressed and
// moved, starts a drag of one record in a given format, as a foreign
// application speaking our drag format would.
//   qv_foreign_drag_source --title <title> --at <x>,<y> --format <mime type> --hex <record>
// It prints "ready" once its window is shown, then "ended <action>" when a
// drag ends (the drop's answer: 0 when it was refused).
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

namespace {

class DragSource : public QLabel {
 public:
  DragSource(QString format, QByteArray record) : m_format(std::move(format)), m_record(std::move(record)) {
    setText(QStringLiteral("drag me"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: #ffd24d; color: black;"));
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->pos(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->pos() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
      return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(m_format, m_record);
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    std::printf("ended %d\n", int(action));
    std::fflush(stdout);
  }

 private:
  QString m_format;
  QByteArray m_record;
  QPoint m_pressedAt;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const auto value = [&args](const char* name) {
    const int i = args.indexOf(QLatin1String(name));
    return i > 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
  };
  const QStringList at = value("--at").split(QLatin1Char(','));
  const QString format = value("--format");
  if (at.size() != 2 || format.isEmpty()) return 2;
  DragSource source(format, QByteArray::fromHex(value("--hex").toLatin1()));
  source.setWindowTitle(value("--title"));
  source.setGeometry(at.at(0).toInt(), at.at(1).toInt(), 200, 60);
  source.show();
  QTimer::singleShot(0, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return app.exec();
}

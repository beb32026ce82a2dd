// Takes Qt's log messages (qDebug, qCWarning ...) for the life of the object,
// so that tests can check what the code logged. One at a time, main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qvtest {

class QtLogCapture {
 public:
  QtLogCapture();
  ~QtLogCapture();
  QtLogCapture(const QtLogCapture&) = delete;
  QtLogCapture& operator=(const QtLogCapture&) = delete;

  // Every message as "<category>: <text>".
  QStringList lines() const { return m_lines; }
  // The messages of this type that contain `part`.
  int count(QtMsgType type, const QString& part) const;

 private:
  static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

  QtMessageHandler m_previous = nullptr;
  QStringList m_lines;
  QList<QtMsgType> m_types;
};

}  // namespace qvtest

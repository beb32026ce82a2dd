/*
 * Swaps Qt's process-wide message handler for one that records into the object g_current points
 * to, as a static handler has no instance.
 */
#include "support/qt/QtLogCapture.h"

namespace qvtest {

namespace {

QtLogCapture* g_current = nullptr;

}  // namespace

QtLogCapture::QtLogCapture() {
  g_current = this;
  m_previous = qInstallMessageHandler(handler);
}

QtLogCapture::~QtLogCapture() {
  qInstallMessageHandler(m_previous);
  g_current = nullptr;
}

void QtLogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!g_current) return;
  g_current->m_lines.append(QString::fromLatin1(context.category ? context.category : "default") +
                            QStringLiteral(": ") + text);
  // Appended in step with m_lines: count() pairs the two lists by index.
  g_current->m_types.append(type);
}

int QtLogCapture::count(QtMsgType type, const QString& part) const {
  int n = 0;
  for (int i = 0; i < m_lines.size(); ++i)
    if (m_types.at(i) == type && m_lines.at(i).contains(part)) ++n;
  return n;
}

}  // namespace qvtest

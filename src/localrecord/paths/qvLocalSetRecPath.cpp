/*
 * Hosts the same path editor as the record page and turns its saved() signal into
 * doneRequest(ResultAccepted, nullptr), leaving it to the receiver of that signal to end the
 * dialog.
 */
#include "localrecord/paths/qvLocalSetRecPath.h"

#include <QGridLayout>

#include "localrecord/paths/QVRecordPathEditor.h"

qvLocalSetRecPath::qvLocalSetRecPath(qvLocalRecDiskModel* table, QWidget* parent)
    : Widget_DialogBase(parent), m_editor(new QVRecordPathEditor(table, this)) {
  setObjectName(QStringLiteral("qvLocalSetRecPath"));
  resize(1015, 300);
  setMinimumSize(1015, 300);
  auto* layout = new QGridLayout(this);
  layout->setObjectName(QStringLiteral("gridLayout"));
  layout->addWidget(m_editor, 0, 0);
  connect(m_editor, &QVRecordPathEditor::saved, this, [this] { emit doneRequest(ResultAccepted, nullptr); });
}

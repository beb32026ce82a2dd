#include "localrecord/paths/qvLocalRecManger.h"

#include <QVBoxLayout>

#include "localrecord/paths/QVRecordPathEditor.h"

qvLocalRecManger::qvLocalRecManger(qvLocalRecDiskModel* table, QWidget* parent)
    : QWidget(parent), m_editor(new QVRecordPathEditor(table, this)) {
  setObjectName(QStringLiteral("qvLocalRecManger"));
  resize(666, 453);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(2);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_editor);
}

/*
 * Builds a fixed-size tile from two stacked labels, a picture above a name line. The device name
 * is kept in the lower label alone, so setting and reading it both go through that label's text.
 */
#include "face/chooser/QVFaceDevItem.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"

QVFaceDevItem::QVFaceDevItem(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("QVFaceDevItem"));
  resize(165, 127);
  setFixedSize(165, 127);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(2, 2, 2, 2);
  m_pLabPic = new QLabel(this);
  m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
  m_pLabPic->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  m_pLabPic->setAlignment(Qt::AlignCenter);
  m_pLabPic->setPixmap(QPixmap(pngResUrl(QStringLiteral("faceID/face_dev"))));
  m_pLabName = new QLabel(this);
  m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
  m_pLabName->setMinimumHeight(20);
  m_pLabName->setAlignment(Qt::AlignCenter);
  // Plain text shows a name exactly as typed: one holding "<b>" would otherwise be taken for rich
  // text.
  m_pLabName->setTextFormat(Qt::PlainText);
  layout->addWidget(m_pLabPic);
  layout->addWidget(m_pLabName);
}

void QVFaceDevItem::setDevName(const QString& name) { m_pLabName->setText(name); }

QString QVFaceDevItem::devName() const { return m_pLabName->text(); }

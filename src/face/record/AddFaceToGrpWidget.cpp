#include "face/record/AddFaceToGrpWidget.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "face/record/FaceRecordTexts.h"

AddFaceToGrpWidget::AddFaceToGrpWidget(DeviceIteminfo* dev, QWidget* parent) : Widget_DialogBase(parent), m_pDev(dev) {
  setObjectName(QStringLiteral("AddFaceToGrpWidget"));
  resize(280, 170);
  setMinimumSize(280, 170);
  setMaximumWidth(500);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(14);
  layout->setContentsMargins(15, 50, 15, 60);
  m_ComGrp = new QComboBox(this);
  m_ComGrp->setObjectName(QStringLiteral("m_ComGrp"));
  m_BtnAdd = new QPushButton(coreText(FaceRecordTexts::kAdd), this);
  m_BtnAdd->setObjectName(QStringLiteral("m_BtnAdd"));
  layout->addWidget(m_ComGrp);
  layout->addWidget(m_BtnAdd);
  if (m_pDev) {
    // The map keeps the groups by id: ascending, every policy offered.
    for (auto it = m_pDev->m_faceGroups.cbegin(); it != m_pDev->m_faceGroups.cend(); ++it)
      m_ComGrp->addItem(it.value().value(QStringLiteral("Name")).toString(), it.key());
  }
  m_BtnAdd->setEnabled(m_ComGrp->count() > 0);
  connect(m_BtnAdd, &QPushButton::clicked, this, &AddFaceToGrpWidget::choose);
}

void AddFaceToGrpWidget::showEvent(QShowEvent* event) {
  Widget_DialogBase::showEvent(event);
  // The operator picks with the arrow keys and takes the group with
  // Return; the frame knows its default button once the body is in it.
  m_BtnAdd->setDefault(true);
  m_ComGrp->setFocus();
}

void AddFaceToGrpWidget::choose() {
  if (m_ComGrp->currentIndex() < 0) return;
  m_nGrpId = m_ComGrp->currentData(Qt::UserRole).toLongLong();
  emit doneRequest(ResultAccepted, this);
}

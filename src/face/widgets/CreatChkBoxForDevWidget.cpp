/*
 * Builds a grid of check boxes for a device's channels and keeps the select-all box in step with
 * them through a running count. setDev drops the old boxes and makes new ones, whose stateChanged
 * signals feed m_nChecked in changedAllState. A click on the select-all box travels the same way:
 * it sets the channel boxes, and their signals then bring it to its final state.
 */
#include "face/widgets/CreatChkBoxForDevWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSpacerItem>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "face/widgets/FaceWidgetTexts.h"

CreatChkBoxForDevWidget::CreatChkBoxForDevWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CreatChkBoxForDevWidget"));
  resize(173, 310);
  auto* outer = new QGridLayout(this);
  // Expanding spacers on the four sides keep the boxes centred.
  outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
  outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
  outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
  outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
  m_pGridLayout = new QGridLayout;
  m_pGridLayout->setHorizontalSpacing(4);
  outer->addLayout(m_pGridLayout, 1, 1);
}

void CreatChkBoxForDevWidget::setDev(DeviceIteminfo* dev) {
  m_pDev = dev;
  CreateLayout();
}

void CreatChkBoxForDevWidget::clearBoxes() {
  qDeleteAll(m_boxes);
  m_boxes.clear();
  delete m_pChkAll;
  m_pChkAll = nullptr;
  // Deleting a ticked box emits no stateChanged, so the count has to be reset by hand.
  m_nChecked = 0;
}

void CreatChkBoxForDevWidget::CreateLayout() {
  clearBoxes();
  m_pChkAll = new QCheckBox(coreText(FaceWidgetTexts::kSelectAll), this);
  m_pGridLayout->addWidget(m_pChkAll, 0, 0);
  connect(m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) {
    for (QCheckBox* box : m_boxes) box->setChecked(checked);
  });
  const int n = m_pDev ? int(m_pDev->m_channelNum) : 0;
  // Counting from 1 leaves cell (0, 0) to the select-all box. With 20 channels CH15 lands in row
  // 0, column 15 and CH16 in row 1, column 0; with 16 channels CH16 lands in row 16, column 0.
  for (int i = 1; i <= n; ++i) {
    auto* box = new QCheckBox(QStringLiteral("CH%1").arg(i), this);
    connect(box, &QCheckBox::stateChanged, this, &CreatChkBoxForDevWidget::changedAllState);
    m_boxes.append(box);
    if (n > kColumns)
      m_pGridLayout->addWidget(box, i / kColumns, i % kColumns);
    else
      m_pGridLayout->addWidget(box, i, 0);
  }
}

void CreatChkBoxForDevWidget::changedAllState(int state) {
  // Moves by one per signal, which relies on two-state channel boxes and on no caller besides
  // their signals.
  m_nChecked += state == Qt::Checked ? 1 : -1;
  if (!m_pChkAll) return;
  // setCheckState emits no clicked: nothing feeds back into the boxes.
  if (m_nChecked == m_boxes.size())
    m_pChkAll->setCheckState(Qt::Checked);
  else if (m_nChecked > 0)
    m_pChkAll->setCheckState(Qt::PartiallyChecked);
  else
    m_pChkAll->setCheckState(Qt::Unchecked);
}

void CreatChkBoxForDevWidget::getChNo(QList<int>& out) const {
  for (int i = 0; i < m_boxes.size(); ++i)
    if (m_boxes.at(i)->isChecked()) out.append(i);
}

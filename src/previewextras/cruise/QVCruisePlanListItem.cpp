/*
 * Lays out one plan row and turns its check box and rename button into signals, leaving all work
 * on plans to the list. Whether the row stands for the default plan is fixed in the constructor;
 * the flag decides which of check box and mark is shown, and the check box accessors follow it
 * too.
 */
#include "previewextras/cruise/QVCruisePlanListItem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/services/QVResourcePaths.h"
#include "widgets/SSToolButton.h"

QVCruisePlanListItem::QVCruisePlanListItem(const QString& name, QListWidgetItem* item, QWidget* parent,
                                           bool isDefault)
    : QWidget(parent),
      m_pChkSel(new QCheckBox(this)),
      m_pDefaultMark(new QLabel(this)),
      m_pLabName(new QLabel(this)),
      m_pBtnModify(new SSToolButton(this)),
      m_pItem(item),
      m_bDefault(isDefault) {
  resize(190, 30);
  m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
  m_pDefaultMark->setObjectName(QStringLiteral("label"));
  m_pDefaultMark->setMaximumSize(13, 13);
  m_pDefaultMark->setMinimumSize(13, 13);
  m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
  // Plan names are the operator's own text.
  m_pLabName->setTextFormat(Qt::PlainText);
  m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
  m_pBtnModify->setIconSize(QSize(20, 20));
  m_pBtnModify->setBorderImage(pngResUrl(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
  m_pBtnModify->hide();

  auto* row = new QHBoxLayout(this);
  row->setSpacing(8);
  row->setContentsMargins(12, 0, 8, 0);
  row->addWidget(m_pChkSel);
  row->addWidget(m_pDefaultMark);
  row->addWidget(m_pLabName, 1);
  row->addWidget(m_pBtnModify);
  // Exactly one of the two is shown; the hidden one takes no room in the layout.
  m_pChkSel->setVisible(!isDefault);
  m_pDefaultMark->setVisible(isDefault);
  setPlanName(name);

  // The signal carries the row, so the list's ModifyItemRsp does not depend on sender() here.
  connect(m_pBtnModify, &SSToolButton::clicked, this, [this] { emit modifyItemReq(this); });
  connect(m_pChkSel, &QCheckBox::stateChanged, this, &QVCruisePlanListItem::stateChangeReq);
}

void QVCruisePlanListItem::ShowOrHideOpBtn(bool show) { m_pBtnModify->setVisible(show); }

void QVCruisePlanListItem::setCheckBoxState(bool checked) {
  // The default row's hidden box stays unchecked and sends no stateChanged, which keeps that row
  // out of the settings page's running count.
  if (!m_bDefault) m_pChkSel->setChecked(checked);
}

bool QVCruisePlanListItem::getCheckBoxState() const { return !m_bDefault && m_pChkSel->isChecked(); }

void QVCruisePlanListItem::setPlanName(const QString& name) { m_pLabName->setText(name); }

/*
 * Fills a pop-up list with one checkable row per channel of a device and reports which rows are
 * checked. initChsList picks the device's channels out of the tree's full list, then checks the
 * box and the rows; getChkChannels reads the rows back by position. With no device or no tree the
 * list is just left empty.
 */
#include "face/widgets/SelChannelWidget.h"

#include <QCheckBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "face/widgets/FaceWidgetTexts.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"

namespace {
// The plain channel picture of the pickers (the status picture is the live
// view's).
constexpr int kPlainPictureRole = 1;
}  // namespace

SelChannelWidget::SelChannelWidget(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("SelChannelWidget"));
  setWindowFlags(Qt::Popup);
  resize(211, 461);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QVBoxLayout;
  m_pChkChAll = new QCheckBox(coreText(FaceWidgetTexts::kSelectAll), this);
  m_pChkChAll->setObjectName(QStringLiteral("m_pChkChAll"));
  inner->addWidget(m_pChkChAll);
  m_pListCh = new QListWidget(this);
  m_pListCh->setObjectName(QStringLiteral("m_pListCh"));
  m_pListCh->setIconSize(QSize(24, 24));
  inner->addWidget(m_pListCh);
  outer->addLayout(inner);
  // clicked comes only from the operator, not from setChecked, so code that sets the box must call
  // onSelectAll itself, as initChsList does.
  connect(m_pChkChAll, &QCheckBox::clicked, this, &SelChannelWidget::onSelectAll);
}

void SelChannelWidget::initChsList(DeviceIteminfo* dev) {
  m_pListCh->clear();
  if (dev) {
    if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) {
      tree->initDeviceModel();
      for (qvChannelData* channel : tree->deviceChannelList()) {
        // Skipped entries take no row, so a row number counts this device's channels only, not
        // places in the tree's list.
        if (!channel || channel->m_deviceID != dev->m_ID) continue;
        auto* row = new QListWidgetItem(channel->icon(kPlainPictureRole), channel->itemName());
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        row->setSizeHint(QSize(0, kRowHeight));
        m_pListCh->addItem(row);
      }
    }
  }
  m_pChkChAll->setChecked(true);
  // This also gives the new rows their first check state; without one a list item draws no check
  // box.
  onSelectAll(true);
}

// With rows 0 and 2 checked it appends 0 and 2; whatever out already held stays in front.
void SelChannelWidget::getChkChannels(QList<int>& out) const {
  for (int row = 0; row < m_pListCh->count(); ++row)
    if (m_pListCh->item(row)->checkState() == Qt::Checked) out.append(row);
}

void SelChannelWidget::onSelectAll(bool checked) {
  for (int row = 0; row < m_pListCh->count(); ++row)
    m_pListCh->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

/*
 * Edits one channel object in place and keeps its former values until the tree model has accepted
 * the change. The constructor fills the fields from the channel; OnSave checks the name, changes
 * the object, has the model write it, and restores it if that fails. A refused name only shows a
 * tip at the field and leaves the dialog open, because doneRequest is not sent.
 */
#include "device/groups/widget_channel_modify.h"

#include <QToolTip>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvTreeModel.h"
#include "ui_widget_channel_modify.h"

// The channel is not owned: it is used again on save, so it must outlive the dialog body. It may
// be null; the fields are then not filled and a save writes nothing.
widget_channel_modify::widget_channel_modify(qvChannelData* channel, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::widget_channel_modify), m_pChannel(channel) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->label->setText(coreText(490));
  ui->label_2->setText(coreText(1172));
  ui->label_3->setPixmap(QPixmap(pngResUrl(QStringLiteral("model/ch_online"))));
  ui->label_4->setPixmap(QPixmap(pngResUrl(QStringLiteral("model/Ball_machine/ch_online"))));
  ui->m_btnSave->setText(coreText(224));
  ui->m_btnSave->setObjectName(QStringLiteral("tablebtn"));
  // Any m_reserve2 other than 0 selects the second button, which saves as 1.
  if (m_pChannel) {
    ui->m_plinedit->setText(m_pChannel->itemName());
    (m_pChannel->m_reserve2 == 0 ? ui->m_radiogun : ui->m_radioball)->setChecked(true);
  }
  connect(ui->m_btnSave, &QPushButton::clicked, this, &widget_channel_modify::OnSave);
}

widget_channel_modify::~widget_channel_modify() { delete ui; }

void widget_channel_modify::showFieldTip(const QString& text) {
  ui->m_plinedit->setFocus();
  QToolTip::showText(ui->m_plinedit->mapToGlobal(QPoint(0, 0)), text, ui->m_plinedit);
}

bool widget_channel_modify::nameTaken(const QString& name) const {
  const qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
  // With no model no name counts as taken; OnSave then ends in its failure branch.
  if (!tree) return false;
  const QMap<quint64, qvChannelData*> channels = tree->getmChannel();
  for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
    // The channel's own entry is left out, so saving with an unchanged name is not refused.
    if (m_pChannel && it.key() == m_pChannel->m_ID) continue;
    // The comparison is case-sensitive: "Gate" and "gate" can both exist.
    if (it.value() && it.value()->itemName() == name) return true;
  }
  return false;
}

void widget_channel_modify::OnSave() {
  const QString text = ui->m_plinedit->text();
  if (text.isEmpty()) {
    showFieldTip(coreText(578));
    return;
  }
  if (nameTaken(text)) {
    showFieldTip(coreText(579));
    return;
  }
  if (m_pChannel) {
    // Read before the object is changed, as modChannel is given the channel with its new values
    // already set.
    const QString oldName = m_pChannel->itemName();
    const qint32 oldKind = m_pChannel->m_reserve2;
    m_pChannel->setTreeItemName(text);
    m_pChannel->m_reserve2 = ui->m_radiogun->isChecked() ? 0 : 1;
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    if (tree && tree->modChannel(m_pChannel)) {
      QVNotice::show(QVNoticeType::Success, coreText(225));
      if (QVOperationLogApi* log = Model_ServiceLocator::service<QVOperationLogApi>())
        log->ModifyGroupChannelOperation(m_pChannel);
    } else {
      // The row was not written: the tree keeps showing what is stored.
      m_pChannel->setTreeItemName(oldName);
      m_pChannel->m_reserve2 = oldKind;
      QVNotice::show(QVNoticeType::Failure, coreText(1171));
    }
    // Runs after both outcomes, once the name and kind are final.
    m_pChannel->updateMode();
  }
  emit doneRequest(ResultAccepted, nullptr);
}

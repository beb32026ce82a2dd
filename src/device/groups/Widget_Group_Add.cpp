/*
 * Asks for a group name and lets the dialog end with success only once that name is usable. An OK
 * click reads the line and checks it against the groups of the shared tree model. It then either
 * shows a tip and leaves the dialog open or emits doneRequest. The signal does not carry the name
 * and no group is made here, so the caller reads getGroupName afterwards, while the body still
 * exists.
 */
#include "device/groups/Widget_Group_Add.h"

#include <QToolTip>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/DeviceTexts.h"
#include "device/models/qvTreeModel.h"
#include "ui_Widget_Group_Add.h"

namespace {
constexpr int kGroupAddCancelText = 755;
constexpr int kEmptyNameText = 621;
constexpr int kNameTakenText = 622;

// Without a tree model in the service locator no name counts as taken, which leaves only the empty
// check in OnAdd.
bool groupNameTaken(const QString& name) {
  const qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
  if (!tree) return false;
  for (const qvGroupData* group : tree->getAllGroup())
    if (group && group->itemName() == name) return true;
  return false;
}
}  // namespace

Widget_Group_Add::Widget_Group_Add(QWidget* parent) : Widget_DialogBase(parent), ui(new Ui::Widget_Group_Add) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->m_btnAdd->setText(coreText(kAddText));
  ui->m_btnCancel->setText(coreText(kGroupAddCancelText));
  // The style sheet's selector; the form's names stay reachable as properties.
  ui->m_btnAdd->setObjectName(QStringLiteral("tablebtn"));
  ui->m_btnCancel->setObjectName(QStringLiteral("tablebtn"));
  // Both buttons now share one object name, so a lookup by that name cannot tell them apart; this
  // property can.
  ui->m_btnAdd->setProperty("formName", QStringLiteral("m_btnAdd"));
  ui->m_btnCancel->setProperty("formName", QStringLiteral("m_btnCancel"));
  connect(ui->m_btnAdd, &QPushButton::clicked, this, &Widget_Group_Add::OnAdd);
  connect(ui->m_btnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

Widget_Group_Add::~Widget_Group_Add() { delete ui; }

void Widget_Group_Add::setGroupName(const QString& name, const QString& buttonText) {
  ui->m_plinedit->setText(name);
  ui->m_btnAdd->setText(buttonText);
}

QString Widget_Group_Add::getGroupName() const { return ui->m_plinedit->text(); }

void Widget_Group_Add::setDefaultFouce() { ui->m_plinedit->setFocus(); }

void Widget_Group_Add::showFieldTip(const QString& text) {
  ui->m_plinedit->setFocus();
  // The tip is placed at the line's top left corner, converted because showText expects screen
  // coordinates.
  QToolTip::showText(ui->m_plinedit->mapToGlobal(QPoint(0, 0)), text, ui->m_plinedit);
}

void Widget_Group_Add::OnAdd() {
  const QString name = ui->m_plinedit->text();
  if (name.isEmpty()) {
    showFieldTip(coreText(kEmptyNameText));
    return;
  }
  if (groupNameTaken(name)) {
    showFieldTip(coreText(kNameTakenText));
    return;
  }
  emit doneRequest(ResultAccepted, nullptr);
}

/*
 * Builds one list row whose layout holds an icon, a name and two buttons that start hidden. A
 * click on either button is passed on as modifyOrDelReq, with the flag telling which one it was;
 * the row itself renames or deletes nothing in the database.
 */
#include "previewextras/views/ListWidgetItem.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include "core/services/QVResourcePaths.h"
#include "widgets/SSToolButton.h"

namespace {
SSToolButton* rowButton(const char* picture, const char* objectName, QWidget* parent) {
  auto* button = new SSToolButton(parent);
  button->setObjectName(QLatin1String(objectName));
  button->setIconSize(QSize(20, 20));
  button->setBorderImage(pngResUrl(QLatin1String(picture)), 3, 20, 6, 0);
  // Hidden explicitly, so the button stays invisible when the row is shown, until
  // ShowOrHideOpBtn() reveals it.
  button->hide();
  return button;
}
}  // namespace

ListWidgetItem::ListWidgetItem(const QString& picture, const QString& name, bool keepButtonsHidden, QWidget* parent)
    : QWidget(parent),
      m_bKeepButtonsHidden(keepButtonsHidden),
      m_pBtnIcon(new QToolButton(this)),
      m_pLabName(new QLabel(this)),
      m_pBtnModify(rowButton("Equipmentmanagement/Edit", "m_pBtnModify", this)),
      m_pBtnDel(rowButton("Equipmentmanagement/delete", "m_pBtnDel", this)) {
  resize(232, 38);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  m_pBtnIcon->setObjectName(QStringLiteral("iconBtn"));
  m_pBtnIcon->setIcon(QIcon(picture));
  m_pBtnIcon->setIconSize(QSize(32, 32));
  m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
  // Names are the operator's own text: never read as rich text.
  m_pLabName->setTextFormat(Qt::PlainText);
  row->addWidget(m_pBtnIcon);
  row->addWidget(m_pLabName, 1);
  row->addWidget(m_pBtnModify);
  row->addWidget(m_pBtnDel);
  setStyleSheet(QStringLiteral("QToolButton#iconBtn{ color:#ffffff; border:0px;}"));
  setViewName(name);
  // The position is the button's top-left corner at the moment of the click, so a scrolled row
  // reports its current place.
  connect(m_pBtnModify, &QToolButton::clicked, this,
          [this] { emit modifyOrDelReq(m_pBtnModify->mapToGlobal(QPoint(0, 0)), true); });
  connect(m_pBtnDel, &QToolButton::clicked, this,
          [this] { emit modifyOrDelReq(m_pBtnDel->mapToGlobal(QPoint(0, 0)), false); });
}

// Doesn't look at m_bKeepButtonsHidden: a caller that honours it must ask buttonsKeptHidden()
// first.
void ListWidgetItem::ShowOrHideOpBtn(bool show) {
  m_pBtnModify->setVisible(show);
  m_pBtnDel->setVisible(show);
}

void ListWidgetItem::setViewName(const QString& name) {
  m_name = name;
  m_pLabName->setText(name);
}

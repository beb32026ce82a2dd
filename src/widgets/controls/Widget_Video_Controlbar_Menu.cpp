/*
 * Takes over tool buttons owned elsewhere and packs them into two gapless rows of a window fixed
 * to the size they need. The constructor builds the nested layouts once; both it and setBtns()
 * store the lists and then run layoutRows(), which empties the rows, refills them and computes the
 * size again.
 */
#include "widgets/controls/Widget_Video_Controlbar_Menu.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widgets/SSToolButton.h"
#include "widgets/controls/ControlBarLayout.h"

namespace {
// Deletes only the layout items; the buttons they held live on and can be added again.
void empty(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) delete item;
}
}  // namespace

Widget_Video_Controlbar_Menu::Widget_Video_Controlbar_Menu(QWidget* parent, const QList<SSToolButton*>& firstRow,
                                                           const QList<SSToolButton*>& secondRow)
    : QFrame(parent), m_firstRow(firstRow), m_secondRow(secondRow) {
  m_pLayout = new QVBoxLayout(this);
  m_pLayout->setContentsMargins(0, 2, 0, 2);
  m_pLayout->setSpacing(0);
  m_pFirstLayout = new QHBoxLayout();
  m_pSecondLayout = new QHBoxLayout();
  for (QHBoxLayout* row : {m_pFirstLayout, m_pSecondLayout}) {
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_pLayout->addLayout(row);
  }
  // A parented frame becomes a separate window this way, while the parent still owns it.
  setWindowFlags(Qt::Popup);
  layoutRows();
}

void Widget_Video_Controlbar_Menu::setBtns(const QList<SSToolButton*>& firstRow,
                                           const QList<SSToolButton*>& secondRow) {
  m_firstRow = firstRow;
  m_secondRow = secondRow;
  layoutRows();
}

void Widget_Video_Controlbar_Menu::layoutRows() {
  empty(m_pFirstLayout);
  empty(m_pSecondLayout);
  QVector<int> firstWidths, secondWidths;
  for (SSToolButton* button : qAsConst(m_firstRow)) {
    if (!button) continue;
    // Moving into the pop-up hides it; the owner's choice to show it stays.
    const bool shown = !button->isHidden();
    m_pFirstLayout->addWidget(button);
    if (shown) button->show();
    firstWidths.append(button->width());
  }
  for (SSToolButton* button : qAsConst(m_secondRow)) {
    if (!button) continue;
    m_pSecondLayout->addWidget(button);
    // Unlike the first row, these buttons are shown even if they were hidden before.
    button->show();
    secondWidths.append(button->width());
  }
  // Null entries add no width, but a hidden first-row button still counts.
  const QSize size = controlBarPopupSize(firstWidths, secondWidths);
  setFixedHeight(size.height());
  setFixedWidth(size.width());
}

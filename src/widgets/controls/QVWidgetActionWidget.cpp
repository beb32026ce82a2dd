/*
 * Fills the row from the generated form and switches its hover look. Enter and leave events go
 * through setHover, which stores the state in a dynamic property and passes only real changes on
 * to QFrame.
 */
#include "widgets/controls/QVWidgetActionWidget.h"

#include <QStyle>

#include "ui_QVWidgetActionWidget.h"
#include "widgets/controls/ControlSizes.h"

QVWidgetActionWidget::QVWidgetActionWidget(QWidget* parent) : QFrame(parent), m_pUi(new Ui::QVWidgetActionWidget) {
  m_pUi->setupUi(this);
  setProperty("hover", false);
}

// Frees just the form's pointer structure; the widgets in it are children and go with the row.
QVWidgetActionWidget::~QVWidgetActionWidget() { delete m_pUi; }

void QVWidgetActionWidget::setIcon(const QIcon& icon) { m_pUi->m_pBtnIcon->setIcon(icon); }

void QVWidgetActionWidget::setText(const QString& text) { m_pUi->m_pLabText->setText(text); }

void QVWidgetActionWidget::setActionSize(const QSize& size) {
  const ActionRowSizes sizes = actionRowSizes(size);
  m_pUi->m_pBtnIcon->setIconSize(sizes.button);
  m_pUi->m_pBtnIcon->setFixedSize(sizes.button);
  m_pUi->m_pLabText->setFixedSize(sizes.label);
}

bool QVWidgetActionWidget::setHover(bool hover) {
  if (property("hover").toBool() == hover) return false;
  setProperty("hover", hover);
  // Qt evaluates property selectors when it polishes a widget, so without this pair the old colour
  // would stay.
  style()->unpolish(this);
  style()->polish(this);
  update();
  return true;
}

void QVWidgetActionWidget::enterEvent(QEvent* event) {
  if (setHover(true)) QFrame::enterEvent(event);
}

void QVWidgetActionWidget::leaveEvent(QEvent* event) {
  if (setHover(false)) QFrame::leaveEvent(event);
}

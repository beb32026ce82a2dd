/*
 * Creates the row widget once and forwards to it. QAction's own setters are not virtual, so calls
 * through a QAction pointer bypass the row.
 */
#include "widgets/controls/QVWidgetAction.h"

#include "widgets/controls/QVWidgetActionWidget.h"

QVWidgetAction::QVWidgetAction(QObject* parent) : QWidgetAction(parent), m_pWidget(new QVWidgetActionWidget()) {
  setDefaultWidget(m_pWidget);
}

void QVWidgetAction::setIcon(const QIcon& icon) { m_pWidget->setIcon(icon); }

void QVWidgetAction::setText(const QString& text) { m_pWidget->setText(text); }

void QVWidgetAction::setActionSize(const QSize& size) { m_pWidget->setActionSize(size); }

/*
 * Stacks a title bar over a content widget in one margin-free layout and turns mouse enter and
 * leave events into the hide signal.
 */
#include "alarm/area/QvDockWidget.h"

#include <QVBoxLayout>

QvDockWidget::QvDockWidget(QWidget* parent) : QFrame(parent), m_dockLayout(new QVBoxLayout(this)) {
  m_dockLayout->setContentsMargins(0, 0, 0, 0);
  m_dockLayout->setSpacing(0);
}

QvDockWidget::~QvDockWidget() = default;

void QvDockWidget::setTitleBarWidget(QWidget* widget) {
  // The old widget leaves the layout but is neither deleted, hidden nor reparented here.
  if (m_titleBar) m_dockLayout->removeWidget(m_titleBar);
  m_titleBar = widget;
  if (widget) m_dockLayout->insertWidget(0, widget);
}

void QvDockWidget::setWidget(QWidget* widget) {
  if (m_content) m_dockLayout->removeWidget(m_content);
  m_content = widget;
  if (widget) m_dockLayout->addWidget(widget);
}

void QvDockWidget::enterEvent(QEvent* event) {
  QFrame::enterEvent(event);
  // This emits the bool signal and does not call QWidget::hide(), so the container stays visible.
  emit hide(false);
}

void QvDockWidget::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  emit hide(true);
}

void QvDockWidget::resizeEvent(QResizeEvent* event) {
  // A widget taken into a tab and given back comes back last; the title bar
  // goes above the content again.
  if (m_titleBar) {
    // Appending the title bar first and the content second fixes the order from either start:
    // content, title becomes title, content.
    m_dockLayout->removeWidget(m_titleBar);
    m_dockLayout->addWidget(m_titleBar);
  }
  if (m_content) {
    m_dockLayout->removeWidget(m_content);
    m_dockLayout->addWidget(m_content);
  }
  QFrame::resizeEvent(event);
}

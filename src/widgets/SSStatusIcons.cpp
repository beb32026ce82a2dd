/*
 * Decides which icon path a button shows after an event. set() stores the paths and makes the
 * button filter its own events; the button's filter passes them to onEvent, which only returns an
 * Outcome, and apply() puts that on the button. m_pressedIconShown carries the state between
 * events, so a check or uncheck is noticed at a following event, whatever caused it.
 */
#include "widgets/SSStatusIcons.h"

#include <QAbstractButton>
#include <QIcon>
#include <QWidget>

namespace {
void showIcon(QAbstractButton* button, const QString& path) { button->setIcon(path.isEmpty() ? QIcon() : QIcon(path)); }
}  // namespace

void SSStatusIcons::set(QAbstractButton* button, QString normal, QString hover, QString pressed, QString disabled) {
  m_imagePath = std::move(normal);
  m_hoverIcon = std::move(hover);
  m_pressedIcon = std::move(pressed);
  m_disabledIcon = std::move(disabled);
  showIcon(button, m_imagePath);
  // Later calls only exchange the paths; the button is already its own filter.
  if (!m_filterInstalled) {
    // Hover enter and leave reach a widget only with this attribute.
    button->setAttribute(Qt::WA_Hover);
    button->installEventFilter(button);
    m_filterInstalled = true;
  }
}

void SSStatusIcons::apply(QAbstractButton* button, const Outcome& outcome) {
  if (outcome.show) showIcon(button, *outcome.show);
}

// A hover enter or leave of an enabled, unchecked button ends in its branch even when the path is
// empty: nothing is shown then, and the later rules are not tried.
SSStatusIcons::Outcome SSStatusIcons::onEvent(QEvent::Type type, bool enabled, bool checked, bool checkable) {
  Outcome outcome;
  if (type == QEvent::HoverEnter && enabled && !checked) {
    if (!m_hoverIcon.isEmpty()) {
      outcome.show = m_hoverIcon;
      outcome.entered = true;
    }
  } else if (type == QEvent::HoverLeave && enabled && !checked) {
    if (!m_imagePath.isEmpty()) {
      outcome.show = m_imagePath;
      outcome.left = true;
    }
  } else if (enabled && ((checked && !m_pressedIconShown) || type == QEvent::MouseButtonPress)) {
    if (!m_pressedIcon.isEmpty())
      outcome.show = m_pressedIcon;
    else if (m_variant == Variant::Push && !m_hoverIcon.isEmpty())
      outcome.show = m_hoverIcon;
    // Set even when there was no icon to show; otherwise every further event of a checked button
    // would take this branch again.
    m_pressedIconShown = true;
  } else if (type == QEvent::EnabledChange && m_variant == Variant::Tool) {
    if (enabled)
      outcome.show = m_imagePath;
    else if (!m_disabledIcon.isEmpty())
      outcome.show = m_disabledIcon;
  } else if (checkable && !checked && m_pressedIconShown) {
    // The button was unchecked since: the normal icon returns once, and clearing the flag lets the
    // next check show the pressed icon again.
    outcome.show = m_imagePath;
    m_pressedIconShown = false;
  }
  return outcome;
}

void SSStatusIcons::hideInList(QWidget* button, bool hidden, QWidget* list) {
  button->setHidden(hidden);
  // The height changes on each call, so hide and show must alternate: a list of 200 with a button
  // of 30 goes to 170 and back to 200, but hiding twice would give 140.
  if (list) list->setFixedHeight(list->height() + (hidden ? -button->height() : button->height()));
}

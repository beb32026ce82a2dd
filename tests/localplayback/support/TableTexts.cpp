/*
 * Walks all descendants of a widget and passes their texts through one check, which reports what
 * is neither empty, table text nor data. The top widget's own texts are not looked at, as
 * findChildren leaves it out.
 */
#include "localplayback/support/TableTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>

namespace lptest {

QStringList textsNotFromTheTable(const QWidget* top, const QStringList& data) {
  static const QRegularExpression tableText(QStringLiteral("^T\\d+$"));
  QStringList found;
  const auto check = [&](const QObject* owner, const QString& text) {
    if (text.isEmpty() || tableText.match(text).hasMatch() || data.contains(text)) return;
    found << owner->objectName() + QStringLiteral(": ") + text;
  };
  for (const QWidget* widget : top->findChildren<QWidget*>()) {
    // Menus are never visible until they pop up: their entries count.
    if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
      for (const QAction* action : menu->actions())
        if (!action->isSeparator()) check(menu, action->text());
      continue;
    }
    // Visibility is judged relative to the top widget, so a page that was never shown can be
    // checked too.
    if (!widget->isVisibleTo(top)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) check(widget, label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) check(widget, button->text());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
      for (int i = 0; i < tabs->count(); ++i) check(widget, tabs->tabText(i));
    // All entries count, not just the current one, since opening the box shows them.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
      for (int i = 0; i < combo->count(); ++i) check(widget, combo->itemText(i));
    check(widget, widget->toolTip());
  }
  return found;
}

}  // namespace lptest

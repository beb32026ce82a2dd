/*
 * Keeps the saved views as list rows and carries changes to them through to the database. m_views
 * maps a row widget to its view and owns the view; the event filter and the slot for the row's
 * signal use it to get from a widget to its data. Adding, renaming and deleting ask the operator
 * first, then go through a QVViewTable made for that call.
 */
#include "previewextras/views/PreviewViewScreenList.h"

#include <QEvent>
#include <QListWidgetItem>
#include <QMouseEvent>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "previewextras/views/ExtrasDialogs.h"
#include "previewextras/views/ListWidgetItem.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/QVViewTable.h"

namespace {
constexpr int kRowHeight = 40;
}  // namespace

PreviewViewScreenList::PreviewViewScreenList(QWidget* parent, DataBaseWrap* db) : QListWidget(parent), m_db(db) {
  qRegisterMetaType<QVView*>("QVView*");
  QVViewTable table(nullptr, m_db);
  const QList<QVView*> stored = table.getViews();
  for (QVView* view : stored) {
    // The map gets its own copy, since the objects from getViews() are deleted after the loop; the
    // channels are loaded into the copy only.
    auto* copy = new QVView(*view);
    table.getViewChs(copy->ChMap, copy->ID);
    addScreenViewItemSub(copy);
  }
  qDeleteAll(stored);
}

PreviewViewScreenList::~PreviewViewScreenList() {
  const QList<QVView*> views = m_views.values();
  m_views.clear();
  qDeleteAll(views);
}

ListWidgetItem* PreviewViewScreenList::rowWidget(int row) const {
  return qobject_cast<ListWidgetItem*>(itemWidget(item(row)));
}

void PreviewViewScreenList::addScreenViewItemSub(QVView* view) {
  auto* row = new ListWidgetItem(Model_ServiceLocator::getViewPicPath(view->ScreenIndex), view->Name, false);
  connect(row, &ListWidgetItem::modifyOrDelReq, this, &PreviewViewScreenList::ModifyOrDelItemRsp);
  row->installEventFilter(this);
  auto* listItem = new QListWidgetItem(this);
  listItem->setSizeHint(QSize(0, kRowHeight));
  setItemWidget(listItem, row);
  m_views.insert(row, view);
}

QList<QString> PreviewViewScreenList::namesExcept(const QVView* skipped) const {
  QList<QString> names;
  for (const QVView* view : m_views) {
    if (view != skipped) names << view->Name;
  }
  return names;
}

// Takes ownership of view: it is deleted on cancelling or a failed save and otherwise goes into
// m_views.
void PreviewViewScreenList::addScreenViewItem(QVView* view) {
  if (!view) return;
  const QString name = askExtrasName(coreText(876), namesExcept(nullptr), QString());
  if (name.isNull()) {
    delete view;
    return;
  }
  view->Name = name;
  QVViewTable table(nullptr, m_db);
  if (!table.addView(*view)) {
    delete view;
    return;
  }
  if (!table.addViewChs(*view)) {
    // Takes back the view just stored, which would otherwise remain without its channels.
    table.delView(view->ID);
    delete view;
    return;
  }
  addScreenViewItemSub(view);
}

bool PreviewViewScreenList::eventFilter(QObject* watched, QEvent* event) {
  auto* row = qobject_cast<ListWidgetItem*>(watched);
  if (!row || !m_views.contains(row)) return QListWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // The event arrives in the row's coordinates; going through global ones finds the item in
      // the list's viewport.
      if (QListWidgetItem* under = itemAt(viewport()->mapFromGlobal(mouse->globalPos()))) setCurrentItem(under);
      emit switchScreenView(m_views.value(row));
    }
  }
  if (!row->buttonsKeptHidden()) {
    if (event->type() == QEvent::Enter) row->ShowOrHideOpBtn(true);
    if (event->type() == QEvent::Leave) row->ShowOrHideOpBtn(false);
  }
  return QListWidget::eventFilter(watched, event);
}

void PreviewViewScreenList::ModifyOrDelItemRsp(QPoint point, bool modify) {
  Q_UNUSED(point);
  // The sending row names the view; its position could fall on another row
  // once the list scrolled under the mouse.
  auto* row = qobject_cast<ListWidgetItem*>(sender());
  if (!row || !m_views.contains(row)) return;
  if (modify) {
    renameView(row);
  } else {
    deleteView(row);
  }
}

void PreviewViewScreenList::renameView(ListWidgetItem* row) {
  QVView* view = m_views.value(row);
  // The view's own name is left out of the taken names, so keeping it is allowed and ends on the
  // next line.
  const QString name = askExtrasName(coreText(144), namesExcept(view), view->Name);
  if (name.isNull() || name == view->Name) return;
  view->Name = name;
  // The row shows the new name only after the database took it.
  if (QVViewTable(nullptr, m_db).modView(*view)) row->setViewName(name);
}

void PreviewViewScreenList::deleteView(ListWidgetItem* row) {
  if (!confirmExtras(coreText(20))) return;
  // Taken out of the map first, so the event filter no longer finds the view for late events of
  // this row.
  QVView* view = m_views.take(row);
  QVViewTable(nullptr, m_db).delView(view->ID);
  for (int i = 0; i < count(); ++i) {
    if (itemWidget(item(i)) != row) continue;
    removeItemWidget(item(i));
    delete takeItem(i);
    break;
  }
  // The row's own signal led here and is still on the stack, so the row may only be deleted later.
  row->deleteLater();
  delete view;
}

// The live-view page's list of saved views: loads the stored plain views
// when built, stores a view the page built from its grid under a name the
// operator gives, renames and deletes views from the buttons of the row
// under the mouse, and hands a view to the page on a double-click.
#pragma once

#include <QList>
#include <QListWidget>
#include <QMap>
#include <QPoint>
#include <QString>

class DataBaseWrap;
class ListWidgetItem;
class QVView;

class PreviewViewScreenList : public QListWidget {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit PreviewViewScreenList(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  ~PreviewViewScreenList() override;

  // Asks for a name and stores the view (layout and channels set by the
  // caller, ID 0) with a row at the end; the list takes the view and drops
  // it when cancelled or not stored.
  void addScreenViewItem(QVView* view);

  // The row widget of a list row, and the view a row widget shows.
  ListWidgetItem* rowWidget(int row) const;
  QVView* viewOf(ListWidgetItem* row) const { return m_views.value(row); }

 signals:
  // The list's own record of the double-clicked view, valid while its row
  // exists.
  void switchScreenView(QVView* view);

 public slots:
  // From a row's buttons: true renames, false deletes that row's view.
  void ModifyOrDelItemRsp(QPoint point, bool modify);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void addScreenViewItemSub(QVView* view);
  QList<QString> namesExcept(const QVView* skipped) const;
  void renameView(ListWidgetItem* row);
  void deleteView(ListWidgetItem* row);

  DataBaseWrap* m_db;
  QMap<ListWidgetItem*, QVView*> m_views;  // owned views
};

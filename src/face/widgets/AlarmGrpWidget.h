// The pop-up list of a device's face groups that a face search is limited
// to: a select-all row (text 230) above one checkable row per group, all
// checked when filled. Ticking every group row ticks the select-all row,
// unticking one clears it; toggling the select-all row sets every group
// row alike. The owner places and shows it; a click outside closes it.
#pragma once

#include <QFrame>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>

class QListWidget;
class QListWidgetItem;

class AlarmGrpWidget : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 30;

  explicit AlarmGrpWidget(QWidget* parent = nullptr);

  // Replaces the group rows by the groups (by group ID, ascending), each
  // named by its "Name" and checked; the select-all row keeps its state.
  void updateAlarmGrpItem(const QMap<qint64, QJsonObject>& groups);
  // Appends the IDs of the checked groups in row order.
  void getCheckedItems(QList<qint64>& out) const;

  QListWidget* list() const { return m_pListAlarmGrp; }
  QListWidgetItem* selectAllRow() const { return m_pAllRow; }

 public slots:
  void OnListItemClicked(QListWidgetItem* item);

 private:
  QListWidgetItem* makeRow(const QString& text);

  QListWidget* m_pListAlarmGrp = nullptr;
  QListWidgetItem* m_pAllRow = nullptr;
  QHash<QListWidgetItem*, qint64> m_groupOfRow;
  int m_allState = Qt::Checked;
};

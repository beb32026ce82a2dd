// The table model of the LAN search's results: one row (QVEquipment) per
// kept search record, ten columns, the tick of each row not yet added, and
// sorting by name (1), address (2) or added state and name (8).
//
// Rows added while a search runs wait outside the model and enter it in one
// reset when the search ends (updateModel), so views never see rows they were
// not told of. A row becomes added when the device table page reports its
// device stored (markAdded). Main thread only.
#pragma once

#include <QList>
#include <QStringList>

#include "widgets/views/QvTableModel.h"

struct DevinceInfo;
class QVEquipment;

class QVOnlineDevicesModel : public QvTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 10;
  static constexpr int kColumnP2P = 7;
  static constexpr int kColumnOperation = 8;
  static constexpr int kColumnCheck = 9;
  enum Role {
    AddedRole = Qt::UserRole + 1,  // 257
    HasP2PIdRole,                  // 258
    ProtocolRole,                  // 259
  };

  explicit QVOnlineDevicesModel(QObject* parent = nullptr);
  ~QVOnlineDevicesModel() override;

  // The process-wide instance the search tab shows; made on the first call.
  static QVOnlineDevicesModel* getOnlineDeviceModel();

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Columns 1, 2 and 8 only; any other request changes nothing.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // A row for the record (which stays the caller's), held back until the
  // search ends (updateModel).
  void addDevice(DevinceInfo* record);
  // Deletes every row, shown or held back, and resets the model.
  void clearModel();
  // The end of a search: the held-back rows enter, sorted, in one reset.
  void updateModel();
  // Unticks every row and sorts again.
  void afterAddOnlineDevice();
  // The row's device was stored in the device list: it shows as added and
  // loses its tick. False when the row is not (or no longer) in the model.
  bool markAdded(QVEquipment* row);

  void getCheckDevices(QList<QVEquipment*>& out) const;
  QList<QVEquipment*> toList() const { return m_rows; }
  QString getDeviceP2PID(int row) const;
  int getCurrentSortColumn() const { return m_sortColumn; }
  Qt::SortOrder getCurrentSortOrder() const { return m_sortOrder; }

 public slots:
  // The header's check box: 2 ticks every row, any other state unticks.
  void onCheckStateChange(int state);

 signals:
  void selectedCount(int count);
  void checkStateToHeaderView(int state);

 private:
  void sortRows();
  void analyseTicks();
  int addedCount() const;

  QList<QVEquipment*> m_rows;     // display order, owned
  QList<QVEquipment*> m_pending;  // found during the running search, owned
  QStringList m_headers;
  int m_sortColumn = kColumnOperation;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

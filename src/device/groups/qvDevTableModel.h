// The one table model of the channels shown by the group page: one row per
// channel node of the group tree with its group, device and name, its
// online and record state, and the edit button. Each row's check mark is
// kept in the node itself (its table check state), so a channel shown again
// keeps its mark; the header's check box follows the marks through
// dataChangeToheader and drives them through checkStateChange. The model
// does not own the nodes: a node deleted by the tree leaves its row at once.
// Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class TableViewSortProxy;
class qvChannelData;
class qvItemData;

class qvDevTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { NumberColumn, GroupColumn, DeviceColumn, NameColumn, OnlineColumn, RecordColumn, EditColumn };
  static constexpr int kOnlineRole = Qt::UserRole + 1;  // 257
  static constexpr int kRecordRole = Qt::UserRole + 2;  // 258

  explicit qvDevTableModel(QObject* parent = nullptr);
  ~qvDevTableModel() override;

  // The process-wide model, made on first use and deleted when the
  // application object goes; null after that.
  static qvDevTableModel* getDevTableModel();

  // A new sort proxy over the model (replacing the former one), for a view.
  QAbstractItemModel* getTableModel();
  TableViewSortProxy* sortProxy() const { return m_pProxy; }
  // The channel table model behind a proxy, or null.
  static qvDevTableModel* getProxySourceModel(const QAbstractItemModel* proxy);
  // The index mapped through its own proxy; invalid without a model.
  static QModelIndex getSourceIndex(const QModelIndex& index);
  // The channel node of an index of the proxy (or of the model); null for
  // an invalid index.
  qvItemData* objectPointFromIndex(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Role 10 with 0 or 2: the row's check mark; then the header state.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  virtual bool checkDelItem(const QModelIndex& index);

  // Emits the header state: 0 none (or no rows), 1 some, 2 all checked.
  void analyseDataChange();
  // Checks or unchecks every row (the header's check box).
  void checkStateChange(Qt::CheckState state);
  // The rows become the channels.
  void updataChannelInfo(QList<qvChannelData*> channels);
  // The channel of a model row; null outside the rows.
  qvChannelData* getChnByRow(int row) const;
  int rowOfChannel(const qvChannelData* channel) const { return m_rows.indexOf(const_cast<qvChannelData*>(channel)); }
  // Drops the channel's row; an unknown channel changes nothing.
  void delChnbydev(qvChannelData* channel);

  // Collects in m_inUseList the checked channels whose device has an open
  // live view or remote playback; true when there are any.
  bool hasChInUse();
  // Deletes the checked channels (rows, then nodes, through the tree model;
  // event 1032 to the receiver). Rows whose rows could not be deleted stay.
  void deleteChannelsInfo(QObject* receiver);

  QList<quint64> m_delIdList;
  QList<qvChannelData*> m_inUseList;

 signals:
  void dataChangeToheader(Qt::CheckState state);

 private:
  void watch(qvChannelData* channel);
  void nodeDestroyed(QObject* node);

  TableViewSortProxy* m_pProxy = nullptr;
  QStringList m_labels;
  QList<qvChannelData*> m_rows;
};

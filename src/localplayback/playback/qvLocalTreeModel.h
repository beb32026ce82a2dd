// The local playback tree: a checkable two-level copy of the groups and
// channels that take part in local recording (a group with at least one
// channel holding a record strategy, copied with all its channels; every
// copied group directly under the root, the top group left out), with its
// own list of ticked channels, at most as many as the page has windows.
// Made once with the services (the registry's object, reached by its
// class) and filled when the local playback page is made; the page's tree
// shows the group tree, not this model. The copies are nodes of their own:
// a tick here changes the copy, never the group tree.
//
// A tick asks for the channel's month search (localPbMonthSearchReq); one
// more than the windows shows notice 285 and changes nothing. setData
// returns false as the base model does, though the tick is stored. Main
// thread only.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <memory>

class qvGroupData;
class qvItemData;

class qvLocalTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // The ticked channels without a window count of the program.
  static constexpr int kDefaultWindows = 16;

  explicit qvLocalTreeModel(QObject* parent = nullptr);
  ~qvLocalTreeModel() override;

  // Fills the copies from the group tree, while the model is empty.
  void setupModelData();
  // Appends a copy of the group with copies of all its channels.
  void addChildItem(qvGroupData* group);
  // Takes the copy of the group of that ID out, with its channel copies
  // (and their ticks); a reset.
  void delGroupData(quint64 id);
  // The ticked channels, in ticking order.
  QList<qvItemData*> getChkItemLs() const { return m_checked; }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Any role: 2 ticks the channel (within the windows), another value
  // unticks it; the value is stored and dataChanged follows.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The channel was ticked (true) or unticked (false).
  void localPbMonthSearchReq(qvItemData* node, bool ticked);

 private:
  qvItemData* nodeOf(const QModelIndex& index) const;

  std::unique_ptr<qvGroupData> m_root;
  QList<qvItemData*> m_checked;
};

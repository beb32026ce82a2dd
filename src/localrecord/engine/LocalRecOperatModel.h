// The record-state table of the record manager page: every channel that
// holds a local-record strategy and that the current user may schedule, with
// its check box (the channel's plan tick), row number, device, channel,
// stream, local-record state and strategy, in ascending channel ID. Start
// Record marks the ticked channels as started for the engine's next pass;
// Stop Record has the engine stop them on its worker. Also the current
// record path of new files.
//
// Main thread only: the engine's worker reads a copy of the rows
// (QVLocalRecordOperator::snapshot) and reports states by queued signal, so
// the interface never waits for a pass.
#pragma once

#include <QMap>
#include <QPointer>
#include <functional>

#include "localrecord/engine/LocalRecChannelTable.h"

class QVLocalRecordOperator;

class LocalRecOperatModel : public LocalRecChannelTable {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 7;

  // The process-wide model.
  static LocalRecOperatModel* getLocalReModel();

  explicit LocalRecOperatModel(QObject* parent = nullptr);

  // The engine that Stop Record hands its work to.
  void setOperator(QVLocalRecordOperator* engine);

  // The rows afresh from the group tree (state 10 for new rows).
  void Initdata();
  // Sets the row's state, adding the row when the channel has none.
  void insertNewRow(qvChannelData* channel, int status);
  // Drops the channel's row: no longer ticked or started.
  void removeitem(qvChannelData* channel);
  // Emits checkStateToHeaderView: 0 none ticked, 2 all (and at least one), 1 some.
  void analyseDataChange();
  void updataTable();

  qvChannelData* channelOf(quint64 channelId) const;
  // The rows' channels that still exist, in ascending ID.
  QList<qvChannelData*> channels() const;
  // The row's state; a row without one counts as recording (0); -1 without a row.
  int statusOf(quint64 channelId) const;
  QString recordPath() const { return m_recordPath; }
  void setRecordPath(const QString& path) { m_recordPath = path; }

  // Start Record: the record path, and every ticked row not yet started is
  // started (state 12). The ticks and started flags are saved at once, so
  // that a program that is killed records again when it starts again.
  void StartCheckedRecord(const QString& path);
  // Stop Record (quit false): the ticked rows stop (their flags saved),
  // StopRecordComplete follows. Close step (quit true): the ticks and
  // started flags are saved, every recording stops, recThreadStop follows;
  // done (when set) gets whether every recording stopped cleanly.
  void StopCheckedRecord(bool quit, std::function<void(bool stopped)> done = {});

  // The text of a LocalRecordStatus (column 5).
  static QString statusText(int status);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 public slots:
  // The header's box: every row's tick.
  void onCheckStateChange(int state);
  // The engine's report of a channel's state.
  void localRecordStatusChanegeRes(quint64 channelId, int status);

 signals:
  void checkStateToHeaderView(int state);
  void StopRecordComplete();
  void recThreadStop();

 private:
  // The rows' ticks and started flags into their plans, for the next start.
  void saveStartedFlags();

  QMap<quint64, int> m_status;
  QString m_recordPath;
  QPointer<QVLocalRecordOperator> m_engine;
};

// The record path table of the record pages: an editable copy of the record
// paths (folder, reserve, checked), one row per record path, saved to the
// path list and the settings file only by saveDiskChangeState(). Columns:
// check, number, folder, edit button, total GiB, free GiB, reserve GiB
// (editable), state. Main thread only; the path list is read under its mutex.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

#include "localrecord/paths/SavePathInfo.h"

class QVRecordPathList;

class qvLocalRecDiskModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColCheck, ColNumber, ColPath, ColEdit, ColTotal, ColFree, ColReserve, ColState, ColumnCount };

  // iniPath: the user settings file the paths are written to; isRecording:
  // whether the engine records now (null: never).
  qvLocalRecDiskModel(QVRecordPathList& paths, QString iniPath, std::function<bool()> isRecording = {},
                      QObject* parent = nullptr);
  // The record paths it shows (their mutex guards them).
  QVRecordPathList& paths() { return m_paths; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The reserve (edit role, refused outside its bounds) and the check box.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Makes the rows again from the path list (edits are dropped).
  void reloadRows();
  const SavePathRow& row(int index) const { return m_rows.at(index); }
  // A folder chosen for the row (a row edit until saved).
  void setRowPath(int index, const QString& folder);
  // The engine records into the current path (its row shows text 1120).
  void setRecording(bool recording);

  // Saves the rows as record paths: refused with notice 1121 when the
  // current path would change while the engine records; notice 1122 after
  // a save, 1124 when the file could not be written. A current path that
  // stays checked and unchanged stays current; else the first checked row
  // becomes current. Takes the path list's mutex.
  bool saveDiskChangeState();
  // Counts the checked rows and tells the header (0 none, 1 some, 2 all).
  void analyseDataChange();
  void updataCheck();

 public slots:
  void onCheckStateChange(int state);
  // The current path moved: the rows show it.
  void SwitchPath();
  // Free sizes measured by the directory manager.
  void UpdataDiskFreesize();

 signals:
  void checkStateToHeaderView(int state);

 private:
  void makeRows();

  QVRecordPathList& m_paths;
  QString m_iniPath;
  std::function<bool()> m_isRecording;
  QList<SavePathRow> m_rows;
  QStringList m_headers;
  bool m_recording = false;
};

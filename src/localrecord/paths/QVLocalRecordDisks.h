// Local recording's disks, a service of the registry reached by its class:
// the record path list, its table for the record pages and the directory
// manager. Made cheaply with the services; start() (the main window, in
// account login) loads the paths from the settings file and starts the
// manager's worker; stop() ends it and waits for the pass that runs.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class DataBaseWrap;
class QVDiskSpaceProvider;
class QVLocalRecordFileInfosMng;
class QVRecordPathList;
class qvLocalDiskMng;
class qvLocalRecDiskModel;

class QVLocalRecordDisks : public QObject {
  Q_OBJECT

 public:
  // index null: the record file list of the registry; disks null: the system's.
  explicit QVLocalRecordDisks(QObject* parent = nullptr, QVLocalRecordFileInfosMng* index = nullptr,
                              const QVDiskSpaceProvider* disks = nullptr);
  ~QVLocalRecordDisks() override;

  // The registry's instance; null without one.
  static QVLocalRecordDisks* instance();

  // iniPath empty: the user settings file; defaultFolder empty: the folder
  // localRecordFile in the program's folder of the home folder.
  void start(const QString& iniPath = QString(), const QString& defaultFolder = QString());
  // What the table and the directory manager ask of the local-record engine
  // (before start): whether it records, and whether it writes a file.
  void setRecorder(std::function<bool()> isRecording, std::function<bool(const QString&)> isOpenPath);
  void stop();
  bool isStarted() const { return m_manager != nullptr; }

  QVRecordPathList& paths() { return *m_paths; }
  // Null before start().
  qvLocalRecDiskModel* table() { return m_table; }
  qvLocalDiskMng* manager() { return m_manager; }

 signals:
  // Recording moves to this folder; empty: no record path has room.
  void recordPathChanged(QString path);

 private:
  QVLocalRecordFileInfosMng* m_index;
  std::unique_ptr<QVRecordPathList> m_paths;
  qvLocalRecDiskModel* m_table = nullptr;
  qvLocalDiskMng* m_manager = nullptr;
  std::function<bool()> m_isRecording;
  std::function<bool(const QString&)> m_isOpenPath;
};

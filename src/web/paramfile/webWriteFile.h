// The camera parameter file worker of one web page (msgID 139): exports
// each chosen channel's parameters into a file of its own and imports one
// file into several channels, on a thread of its own, so the page stays
// responsive while channels are read and files written. Jobs run one after
// the other, each on its own copy of the request, and hold the device
// object for each call (devBase::Hold), so a logout fails them cleanly.
//
// The host resolves every destination: an export gets the folder the
// operator chose (the request's "filePath" is its handle), an import the
// file chosen in the page's dialog; the pages' names keep only a plain
// name. Files are written under a temporary name and renamed into place
// once the device's answer is complete, so a failed channel leaves an
// existing file untouched.
//
// Results reach the page host on the main thread as sendResultSig(140,
// {"Exporting": [c]}) after each written file, sendResultSig(140,
// {"Success", "Failed"}) at the end of an export, and sendResultSig(141,
// the device's "data" or {"Status": [-1, ...]}) for an import, always
// answered, also when it cannot start.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class devBase;
class qvDiskWorkThreadWrap;

class webWriteFile : public QObject {
  Q_OBJECT

 public:
  explicit webWriteFile(QObject* parent = nullptr);
  ~webWriteFile() override;

  // An export of the request's "Channel" entries into `folder` (the
  // operator's folder; empty when the request named none, when channels
  // are read but no file is written, and for an unknown handle, when
  // `folderKnown` is false and every channel fails unread).
  void webWrite(const QJsonObject& request, const QString& folder, bool folderKnown, devBase* device);
  // An import of `file` (the operator's file; empty when the handle is
  // unknown) into the request's "ChArr" channels; with `text` the file
  // goes as text in the Base64 form (the page host never asks for it).
  void webRead(const QJsonObject& request, const QString& file, devBase* device, bool text = false);
  // Ends the worker thread after the job that runs now (an export stops
  // before its next channel).
  void stopWriteFile();

 signals:
  void sendResultSig(int msgID, const QJsonObject& result);
  // From the worker and the device's threads, queued to this object.
  void fileFishSig(int msgID, const QJsonObject& result, quintptr ticket);
  void chFileFishSig(int channel);

 private slots:
  void fileFishSlot(int msgID, const QJsonObject& result, quintptr ticket);
  void chFileFishSlot(int channel);

 private:
  struct ExportJob;
  struct ImportJob;
  void runExport(const ExportJob& job);
  void runImport(const ImportJob& job);

  qvDiskWorkThreadWrap* m_thread = nullptr;
  std::shared_ptr<std::atomic<bool>> m_stopping;
  std::vector<quintptr> m_importTickets;  // main thread: imports still waiting for the device
};

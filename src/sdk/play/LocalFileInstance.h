// What the two local-file kinds share: the record files they read (one file
// or a list, LocalFileSource.h) behind the file mutex, and the interface
// operations that open and close them.
#pragma once

#include <mutex>

#include "sdk/play/LocalFileSource.h"
#include "sdk/play/NetStreamPlay.h"

class CLocalFileInstance : public CNetStreamPlay {
 public:
  // 0 or the container's error (-1; -4 protected private file; MP4 codes).
  int OpenPlayFile(const char* path, const char* password) override;
  // 0 when one of the files opened, else the last error (-1 for an empty list).
  int OpenPlayFileList(const QVPlayOldFileListItem* items, unsigned long count) override;
  int OpenPlayFileList(const QVPlayNewOpenPlayFileListExParam* param) override;
  int ClosePlayFile() override;

 protected:
  // Guards the source; never taken inside the frame mutex.
  std::mutex m_fileMutex;
  CLocalFileSource m_source;
};

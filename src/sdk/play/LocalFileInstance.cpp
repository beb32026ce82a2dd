/*
 * Puts each open and close of the record source under the file mutex, so a task reading from the
 * source under that mutex never sees it half changed.
 */
#include "sdk/play/LocalFileInstance.h"

int CLocalFileInstance::OpenPlayFile(const char* path, const char* password) {
  std::lock_guard<std::mutex> lock(m_fileMutex);
  m_source.ForgetList();  // one file in place of any list
  return m_source.Open(path, password);
}

int CLocalFileInstance::OpenPlayFileList(const QVPlayOldFileListItem* items, unsigned long count) {
  // Converted before locking, as only the caller's items are touched.
  const std::vector<QVPlayFileListItem> list = CLocalFileSource::FromOldList(items, count);
  std::lock_guard<std::mutex> lock(m_fileMutex);
  return m_source.OpenList(list.data(), list.size());
}

int CLocalFileInstance::OpenPlayFileList(const QVPlayNewOpenPlayFileListExParam* param) {
  if (param == nullptr) return -1;
  std::lock_guard<std::mutex> lock(m_fileMutex);
  // Null items count as an empty list, whatever count says.
  return m_source.OpenList(param->items, param->items ? param->count : 0);
}

int CLocalFileInstance::ClosePlayFile() {
  std::lock_guard<std::mutex> lock(m_fileMutex);
  m_source.Close();
  return 0;
}

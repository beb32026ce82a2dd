/*
 * Keeps at most one record file open, a single one or the current entry of a list. Each open
 * closes the old file first and sets m_file only on success, so after a failed open there is no
 * file. ReadNext reuses one buffer, so a frame lasts only until the next read.
 */
#include "sdk/play/LocalFileSource.h"

#include <cstring>

#include "sdk/play/record/RecordFileFactory.h"

int CLocalFileSource::Open(const char* path, const char* password) {
  Close();
  std::unique_ptr<CBaseRecordFile> file = CreateRecordFileForName(path);
  if (!file) return kRecordFailed;
  const int rc = file->Open(path, true, password, true, nullptr);
  if (rc != kRecordOk) return rc;
  m_file = std::move(file);
  if (m_buffer.size() < kRecordDefaultFrameCapacity) m_buffer.resize(kRecordDefaultFrameCapacity);
  return 0;
}

void CLocalFileSource::Close() { m_file.reset(); }

std::vector<QVPlayFileListItem> CLocalFileSource::FromOldList(const QVPlayOldFileListItem* items, size_t count) {
  std::vector<QVPlayFileListItem> list(items ? count : 0);
  for (size_t i = 0; i < list.size(); ++i) {
    QVPlayFileListItem& entry = list[i];
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.path, items[i].path, sizeof entry.path);
    entry.path[sizeof entry.path - 1] = '\0';
    entry.beginTime = items[i].beginTime;
    entry.endTime = items[i].endTime;
  }
  return list;
}

int CLocalFileSource::OpenFrom(size_t first) {
  int rc = kRecordFailed;
  // The member itself counts, so it stays on the entry that opened: with three entries, the first
  // open and the second unreadable, OpenNextInList leaves it at 2. If none opens, it equals the
  // list size.
  for (m_index = first; m_index < m_list.size(); ++m_index) {
    QVPlayFileListItem& entry = m_list[m_index];
    // Texts from the caller: terminated here whatever they held.
    entry.path[sizeof entry.path - 1] = '\0';
    entry.password[sizeof entry.password - 1] = '\0';
    rc = Open(entry.path, entry.password[0] ? entry.password : nullptr);
    if (rc == 0) return 0;
  }
  return rc;
}

int CLocalFileSource::OpenList(const QVPlayFileListItem* items, size_t count) {
  Close();
  m_list.assign(items, items ? items + count : items);
  return OpenFrom(0);
}

int CLocalFileSource::OpenNextInList() {
  // Without a following entry the current file stays open (a seek may
  // still use it).
  if (m_index + 1 >= m_list.size()) return kRecordFailed;
  // Open closes the current file before trying another, so if no later entry opens, no file is
  // left.
  return OpenFrom(m_index + 1);
}

int CLocalFileSource::OpenListEntryFor(uint64_t t, uint64_t* begin) {
  Close();
  for (m_index = 0; m_index < m_list.size(); ++m_index) {
    QVPlayFileListItem& entry = m_list[m_index];
    // An entry ending exactly at t is passed over; the first in list order that ends later and
    // also opens is taken.
    if (entry.endTime <= t) continue;
    entry.path[sizeof entry.path - 1] = '\0';
    entry.password[sizeof entry.password - 1] = '\0';
    if (Open(entry.path, entry.password[0] ? entry.password : nullptr) == 0) {
      *begin = entry.beginTime;
      return 0;
    }
  }
  return kRecordFailed;
}

int CLocalFileSource::ReadNext(uint32_t* size) {
  if (!m_file) return kRecordFailed;
  return m_file->ReadNextFrame(m_buffer, size);
}

// The record files a local-file play instance reads: one file, or a list of
// files played one after the other, with the frame buffer every read goes
// into. The container of each file follows its name (RecordFileFactory.h).
//
// Not thread-safe: its owner serialises the calls (a file mutex).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/play/QVPlay.h"
#include "sdk/play/record/BaseRecordFile.h"

class CLocalFileSource {
 public:
  // Closes the current file, then opens path for reading (protected private
  // files refused). 0 or the container's error.
  int Open(const char* path, const char* password);
  void Close();
  void ForgetList() {
    m_list.clear();
    m_index = 0;
  }
  // A new list (the entries are copied) and its first file that opens: 0,
  // else the last error (-1 for an empty list).
  int OpenList(const QVPlayFileListItem* items, size_t count);
  // The older list form, converted to entries without password.
  static std::vector<QVPlayFileListItem> FromOldList(const QVPlayOldFileListItem* items, size_t count);
  // Opens the entries after the current one in turn: 0 when one opened.
  int OpenNextInList();
  // Opens, from the first entry on, the first entry whose end is after t
  // that opens; *begin gets its begin time. 0, or -1 when none.
  int OpenListEntryFor(uint64_t t, uint64_t* begin);

  CBaseRecordFile* File() const { return m_file.get(); }
  size_t ListSize() const { return m_list.size(); }
  // Reads the next frame into the frame buffer; 0 with *size set, or the
  // reader's failure (end of file or a damaged record).
  int ReadNext(uint32_t* size);
  const uint8_t* Frame() const { return m_buffer.data(); }

 private:
  int OpenFrom(size_t first);

  std::unique_ptr<CBaseRecordFile> m_file;
  std::vector<QVPlayFileListItem> m_list;
  size_t m_index = 0;
  std::vector<uint8_t> m_buffer;
};

/*
 * Translates the player's open codes into the wrapper's results and fills play list items for the
 * player.
 */
#include "wrapper/common/RecordFileOpen.h"

#include <algorithm>
#include <cstring>

namespace qvwrapper {

RecordFileOpenFailure RecordFileOpenFailureOf(int playerCode) {
  switch (playerCode) {
    case -2: return {-8, "qv_file_not_found"};
    case -3: return {-9, "qv_file_access_error"};
    case -4: return {-10, "qv_need_input_password"};
    case -5: return {-15, "qv_hk_mp4_file"};
    case -6: return {-16, "qv_unknown_mp4_file"};
    default: return {-2, "qv_unknown_error"};
  }
}

namespace {

constexpr size_t kMaxPathBytes = sizeof(QVPlayFileListItem::path) - 1;  // 259
constexpr size_t kMaxPasswordBytes = 63;

}  // namespace

bool FillPlayFileItem(QVPlayFileListItem& item, const std::string& path, const std::string& password,
                      uint64_t begin, uint64_t end) {
  // Checked before anything is written, so a refused item stays as it was.
  if (path.size() > kMaxPathBytes) return false;
  // Neither copy writes a terminator; the texts end only because the caller hands in a zeroed
  // item.
  std::memcpy(item.path, path.data(), path.size());
  std::memcpy(item.password, password.data(), std::min(password.size(), kMaxPasswordBytes));
  item.beginTime = begin;
  item.endTime = end;
  return true;
}

}  // namespace qvwrapper

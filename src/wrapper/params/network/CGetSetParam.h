// Page 161121, the device's whole parameter set to a local file and back,
// each over a connection of its own (QVNetExportBackupNew,
// QVNetRemoteParamImportNew). Folders and files are named by the handles of
// the operator's choice (ChosenFiles), never by path.
//
// Export (query type 900, data {"filePath": folder handle, "fileName"}):
// the file "fileName" (a plain name; "ipcParamPage" when empty) in the
// chosen folder gets the data part of the device's block, written to a
// temporary file beside it and renamed into place when complete; it
// answers "suc". A refused or failed export, an unknown folder, a name
// with a folder in it or a file that cannot be written answer "err" and
// leave no file.
//
// Import (save, {"filePath": file handle, "fileName"}): the chosen file, at
// most 393216 bytes, goes out under a fresh 40-byte head with the name's
// first 31 bytes. An empty or unknown file or an empty name is refused with
// nothing sent; a refusal for lack of rights answers no-right. The page
// keeps nothing between calls: no device's backup ever reaches another.
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/param/CParamBase.h"

namespace qvwrapper {

class CGetSetParam : public CParamBase {
 public:
  static constexpr int32_t kKey = 161121;
  static constexpr uint32_t kDataBytes = 393216;
  static constexpr uint32_t kHeadBytes = 40;

  using CParamBase::QueryAll;
  std::string QueryAll(const std::string& data) override;
  int SaveAll(const std::string& data) override;
};

}  // namespace qvwrapper

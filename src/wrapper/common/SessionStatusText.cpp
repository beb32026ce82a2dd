/*
 * Turns numeric codes of the network SDK and the player into the texts for the application. Each
 * public function pairs one table with a fallback and leaves the search to StatusTextOf. A null
 * result can come from a row that holds null or, for the preview stream, from the fallback. The
 * tables are constant, so the functions share no changing state.
 */
#include "wrapper/common/SessionStatusText.h"

#include <cstddef>

namespace qvwrapper {

namespace {

// Fallback of every lookup except the preview stream's.
constexpr const char* kUnknownError = "unknown error";

// The code is as wide as the widest parameter of the public functions, so no code is cut before it
// is compared.
struct CodeText {
  uintptr_t code;
  const char* text;
};

// The array is taken by reference so that N is deduced and a new row needs no count. The search is
// linear and the first match wins, so rows may stand in any order and codes may have gaps.
template <size_t N>
const char* StatusTextOf(const CodeText (&table)[N], uintptr_t code, const char* otherwise) {
  for (const CodeText& row : table)
    if (row.code == code) return row.text;
  return otherwise;
}

// The device's spellings ("preivew", "arrieved") are what the application
// matches on.
constexpr CodeText kPreviewStream[] = {
    {201, "start open stream"},     {202, "open stream success"},  {203, "open stream failed"},
    {204, "preivew closed"},        {208, "max preivew number"},   {209, "network frame arrieved"},
    {306, "device playback"},       {308, "not enough bandwidth"}, {309, "no authority"},
    {323, "preview active failed"},
};

// 31 and 32: the recording of the live stream could not open or write its
// file; 36: a file switch took place and the file it closed is complete. The
// recorder of the session follows them.
constexpr CodeText kPreviewPlayer[] = {{35, "normal frame"},
                                       {34, "fisheye frame"},
                                       {21, "create decoder failed"},
                                       {31, "file create failed"},
                                       {32, "file write failed"},
                                       {36, "record file switched"}};

// 293 is a download the network SDK gave up on; the application gets a
// failure it can tell from the codes it does not know.
constexpr CodeText kDownload[] = {
    {290, "download close"},          {291, "download ok"},      {292, "no file"},         {293, "download failed"},
    {294, "storage record file err"}, {295, "download percent"}, {306, "device playback"}, {307, "hdd format"},
    {308, "not enough bandwidth"},    {310, "no authority"},     {311, "modify hdd"},
};

constexpr CodeText kPlaybackStream[] = {
    {300, "preivew closed"},
    {301, "record no data"},
    {302, nullptr},
    {303, "start open stream"},
    {304, "open stream success"},
    {305, "open stream failed"},
    {306, "device playback"},
    {307, "hdd format"},
    {308, "not enough bandwidth"},
    {309, "record I frame end"},
    {310, "no authority"},
    {311, "modify hdd"},
    {323, "preview active failed"},
    {324, "network frame arrieved"},
};

// The rows for 1 and 33 hold null to keep these events silent; removing them would not, since a
// code without a row gets the fallback text.
constexpr CodeText kPlaybackPlayer[] = {
    {1, nullptr},
    {11, "file play end"},
    {21, "create decoder failed"},
    {31, "file create failed"},
    {32, "file write failed"},
    {33, nullptr},
    {34, "fisheye frame"},
    {35, "normal frame"},
};

// Unlike in remote playback, event 1 has a text here. Event 33 has no row and gives "unknown
// error".
constexpr CodeText kLocalPlayer[] = {
    {1, "net file not enough"}, {11, "file play end"}, {21, "create decoder failed"}, {31, "file create failed"},
    {32, "file write failed"},  {34, "fisheye frame"}, {35, "normal frame"},
};

// The frame events 34 and 35 have no rows here, so they give "unknown error" where the local
// playback's table names them.
constexpr CodeText kThumbnailPlayer[] = {
    {1, "net file not enough"}, {11, "file play end"},      {21, "create decoder failed"},
    {31, "file create failed"}, {32, "file write failed"},
};

// 764 lies far from the other codes, which the search by value allows; an array indexed by code
// would not suit this table.
constexpr CodeText kUpgrade[] = {
    {390, "upgrade close"},  {391, "upgrade ok"},     {392, "read file error"}, {393, "invalid file"},
    {394, "percent"},        {395, "version error"},  {396, "upgrading"},       {397, "version same"},
    {398, "language error"}, {399, "user interface"}, {402, "ipc upgrade error"}, {764, "write flash progress"},
};

// Only the end of the file and the three failures have texts of their own; 1, 34 and 35 give the
// fallback.
constexpr CodeText kSyncPlayer[] = {
    {11, "file play end"}, {21, "create decoder failed"}, {31, "file create failed"}, {32, "file write failed"}};

}  // namespace

// The only lookup with a null fallback: an unlisted preview stream code yields nothing to deliver
// instead of "unknown error".
const char* PreviewStreamStatusText(uintptr_t code) { return StatusTextOf(kPreviewStream, code, nullptr); }
const char* PreviewPlayerStatusText(unsigned code) { return StatusTextOf(kPreviewPlayer, code, kUnknownError); }
const char* DownloadStatusText(unsigned code) { return StatusTextOf(kDownload, code, kUnknownError); }
const char* PlaybackStreamStatusText(uintptr_t code) { return StatusTextOf(kPlaybackStream, code, kUnknownError); }
const char* PlaybackPlayerStatusText(unsigned code) { return StatusTextOf(kPlaybackPlayer, code, kUnknownError); }
const char* LocalPlayerStatusText(unsigned code) { return StatusTextOf(kLocalPlayer, code, kUnknownError); }
const char* SyncPlayerStatusText(unsigned code) { return StatusTextOf(kSyncPlayer, code, kUnknownError); }
const char* ThumbnailPlayerStatusText(unsigned code) { return StatusTextOf(kThumbnailPlayer, code, kUnknownError); }
const char* UpgradeStatusText(uint32_t code) { return StatusTextOf(kUpgrade, code, kUnknownError); }

}  // namespace qvwrapper

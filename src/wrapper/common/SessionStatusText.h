// The status texts that the sessions deliver to the application for the
// codes of the network SDK and the player. Null means: nothing is delivered.
#pragma once

#include <cstdint>

namespace qvwrapper {

// Live preview: stream status codes and player events.
const char* PreviewStreamStatusText(uintptr_t code);
const char* PreviewPlayerStatusText(unsigned code);
// Downloads (every code has a text).
const char* DownloadStatusText(unsigned code);
// Remote playback: record-play stream codes and player events (events 1 and
// 33 are acted on, not delivered).
const char* PlaybackStreamStatusText(uintptr_t code);
const char* PlaybackPlayerStatusText(unsigned code);
// Local playback and synchronised playback: player events.
const char* LocalPlayerStatusText(unsigned code);
const char* SyncPlayerStatusText(unsigned code);
// Thumbnails of a local file: player events.
const char* ThumbnailPlayerStatusText(unsigned code);
// Firmware upgrades: the network SDK's progress codes.
const char* UpgradeStatusText(uint32_t code);

// Player events the sessions act on.
constexpr unsigned kPlayerQueueLow = 1;
constexpr unsigned kPlayerLeftSyncGroup = 33;

}  // namespace qvwrapper

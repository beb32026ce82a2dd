/*
 * Holds the application type and checks at compile time that the records of the C interface keep
 * their sizes and field offsets, so a changed field or packing stops the build instead of making
 * callers read the wrong bytes.
 */
#include "sdk/play/PlayLib.h"

#include <cstddef>

#include "sdk/play/QVPlay.h"

// Stays 0 until QVPlayInitPlayLib stores a type; 0 matches neither of the special types in the
// header.
std::atomic<int> g_AppType{0};

// Records of the C interface whose layout callers and files rely on.
static_assert(sizeof(QVPlayFileListItem) == 616, "list entry is 616 bytes");
static_assert(offsetof(QVPlayFileListItem, beginTime) == 264);
static_assert(offsetof(QVPlayFileListItem, endTime) == 272);
static_assert(offsetof(QVPlayFileListItem, reserved1) == 280);
static_assert(offsetof(QVPlayFileListItem, password) == 296);
static_assert(sizeof(QVPlayOldFileListItem) == 296, "old list entry is 296 bytes");
static_assert(offsetof(QVPlayOldFileListItem, beginTime) == 280);
static_assert(sizeof(QVPlayNewOpenPlayFileListExParam) == 272, "list parameter is 272 bytes");
static_assert(offsetof(QVPlayNewOpenPlayFileListExParam, count) == 8);
static_assert(offsetof(QVPlayGetFileInfoParam, startTime) == 256);
static_assert(offsetof(QVPlayGetFileInfoParam, endTime) == 264);
static_assert(offsetof(QVPlayGetFileInfoParam, channel) == 276);
static_assert(offsetof(QVPlayGetFileInfoParam, creator) == 280);
static_assert(sizeof(QVPlayGetFileInfoParam) == 376);

// The container of a record file follows the extension of its file name.
#include <gtest/gtest.h>

#include "sdk/play/record/QVAVIRecordFile.h"
#include "sdk/play/record/QVMP4RecordFile.h"
#include "sdk/play/record/QVPrivateRecordFile.h"
#include "sdk/play/record/RecordFileFactory.h"

// Maps a table of paths to containers through RecordContainerForName, then checks with
// dynamic_cast that CreateRecordFileForName builds the class that belongs to each choice.
TEST(RecordFileFactory, ExtensionOfTheFileNameChoosesTheContainer) {
  struct Case {
    const char* path;
    RecordContainer container;
  };
  // Only the last path component counts: "/r/x.mp4/a" is private although its directory looks like
  // an MP4. Case is ignored, ".mp4x" still means MP4, and a name without a known extension falls
  // back to private.
  const Case cases[] = {
      {"/r/a.avi", RecordContainer::kAvi},      {"/r/a.mp4", RecordContainer::kMp4},
      {"/r/a.mp4x", RecordContainer::kMp4},     {"/r/a.rf", RecordContainer::kPrivate},
      {"/r/a.AVI", RecordContainer::kAvi},  {"/r/a", RecordContainer::kPrivate},
      {"a", RecordContainer::kPrivate},         {"/r/x.mp4/a", RecordContainer::kPrivate},
      {"/r.avi/a.mp4", RecordContainer::kMp4},  {"", RecordContainer::kNone},
      {nullptr, RecordContainer::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordContainerForName(c.path), c.container) << (c.path ? c.path : "null");
  EXPECT_NE(dynamic_cast<CQVPrivateRecordFile*>(CreateRecordFileForName("/r/record").get()), nullptr);
  EXPECT_NE(dynamic_cast<CQVAVIRecordFile*>(CreateRecordFileForName("/r/a.avi").get()), nullptr);
  EXPECT_NE(dynamic_cast<CQVMP4RecordFile*>(CreateRecordFileForName("/r/a.mp4").get()), nullptr);
  // An empty name yields a null pointer, so callers must check before they dereference the result.
  EXPECT_EQ(CreateRecordFileForName(""), nullptr);
}

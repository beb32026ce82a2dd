// The container a record file name picks, for writers and readers alike.
#include <gtest/gtest.h>

#include "sdk/play/record/RecordFileFactory.h"

// Runs each name through both RecordContainerForName and CreateRecordFileForName, so the two must
// agree: the factory gives an object for every container but kNone, which only the null name
// picks. The last extension alone decides, so "/d.x/a.avi.rf" is private, as are unknown and
// absent extensions.
TEST(RecordContainerName, ExtensionPicksTheContainerWhateverItsCase) {
  struct Case {
    const char* name;
    RecordContainer container;
  };
  const Case cases[] = {
      {"/d/a.avi", RecordContainer::kAvi},     {"/d/a.AVI", RecordContainer::kAvi},
      {"/d/a.Avi", RecordContainer::kAvi},     {"/d/a.mp4", RecordContainer::kMp4},
      {"/d/a.MP4", RecordContainer::kMp4},     {"/d/a.rf", RecordContainer::kPrivate},
      {"/d/a.av", RecordContainer::kPrivate},  {"/d.x/a.avi.rf", RecordContainer::kPrivate},
      {"/d/noextension", RecordContainer::kPrivate}, {nullptr, RecordContainer::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(RecordContainerForName(c.name), c.container);
    EXPECT_EQ(CreateRecordFileForName(c.name) != nullptr, c.container != RecordContainer::kNone);
  }
}

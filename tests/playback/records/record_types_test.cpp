// Record types: the time-line colour of each type, exact matches only, the
// swapped edition trading alarm and I/O; the labels of the search options;
// the stored colour under the settings' colour-swap flag; date-time order.
#include <gtest/gtest.h>

#include "playback/PlaybackTestSupport.h"
#include "playback/records/RecordTimes.h"
#include "playback/records/RecordTypes.h"
#include "settings/QVAppSettings.h"

namespace {

using pbtest::PlaybackTest;

// Only 0x2 and 0x8 depend on the second argument of fillColor: 0xFFFF0000 and 0xFF0081C7 change
// places between them. The other rows repeat the same colour in both columns, so a swap that
// touches a further type fails here. The colours are QRgb values, read as 0xAARRGGBB.
TEST(RecordTypeColours, EachTypeByExactMatchAndTheSwappedEdition) {
  struct Case {
    quint64 type;
    QRgb plain;
    QRgb swapped;
  };
  // 0x3 joins 0x1 and 0x2 yet is green, not the red of 0x2. The low 32 bits of 0x1FFFFFFFF are
  // 0xFFFFFFFF, so a lookup that cut the type to 32 bits would give 0xFF10AA10 for it.
  const Case cases[] = {
      {0xFFFFFFFF, 0xFF10AA10, 0xFF10AA10}, {0x1, 0xFF00FF00, 0xFF00FF00},
      {0x2, 0xFFFF0000, 0xFF0081C7},        {0x4, 0xFFFFFF00, 0xFFFFFF00},
      {0x8, 0xFF0081C7, 0xFFFF0000},        {0x10, 0xFF0066B2, 0xFF0066B2},
      {0x20, 0xFF0066B2, 0xFF0066B2},       {0x40, 0xFF0066B2, 0xFF0066B2},
      {0x47270, 0xFF0066B2, 0xFF0066B2},    {0x80, 0xFF32A0E1, 0xFF32A0E1},
      {0x100, 0xFFB10000, 0xFFB10000},      {0x10000, 0xFF9E33FF, 0xFF9E33FF},
      {0x40000, 0xFF00FF00, 0xFF00FF00},    {0x80000, 0xFF0606FB, 0xFF0606FB},
      {0x7FFFFFFF, 0xFFFF7800, 0xFFFF7800},
      // No bit test: two bits, the further single bits and anything else
      // are the default green.
      {0x3, 0xFF00FF00, 0xFF00FF00},        {0xA, 0xFF00FF00, 0xFF00FF00},
      {0x200, 0xFF00FF00, 0xFF00FF00},      {0x8000, 0xFF00FF00, 0xFF00FF00},
      {0, 0xFF00FF00, 0xFF00FF00},          {0x1FFFFFFFF, 0xFF00FF00, 0xFF00FF00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordTypes::fillColor(c.type, false).rgba(), c.plain) << std::hex << c.type;
    EXPECT_EQ(RecordTypes::fillColor(c.type, true).rgba(), c.swapped) << std::hex << c.type;
  }
}

// The same types are asked before and after the flag changes, so getRecordFileFillColor has to
// read the setting at each call and must not keep the first answer.
TEST_F(PlaybackTest, StoredColourFollowsTheColourSwapFlag) {
  QVAppSettings* settings = QVAppSettings::instance();
  ASSERT_FALSE(settings->colourSwapEdition()) << "off in our edition";
  EXPECT_EQ(getRecordFileFillColor(0x2), QColor(255, 0, 0));
  EXPECT_EQ(getRecordFileFillColor(0x8), QColor(0, 129, 199));
  settings->m_bEditionA = true;
  EXPECT_EQ(getRecordFileFillColor(0x2), QColor(0, 129, 199));
  EXPECT_EQ(getRecordFileFillColor(0x8), QColor(255, 0, 0));
  EXPECT_EQ(getRecordFileFillColor(0x3), QColor(0, 255, 0));
}

TEST_F(PlaybackTest, LabelsOfTheSearchOptions) {
  struct Case {
    quint64 type;
    const char* label;
  };
  // 0x80000 and 0x7FFFFFFF have time-line colours of their own but an empty label, so a colour
  // does not imply a label.
  const Case cases[] = {
      {0xFFFFFFFF, "T14"}, {0x1, "T159"},    {0x2, "T1"},         {0x4, "T146"},    {0x8, "T114"},
      {0x80, "T110"},      {0x100, "T233"},  {0x10000, "T189"},   {0x40000, "T133"}, {0x10, "In-PEA"},
      {0x20, "In-AVD"},    {0x40, "In-OSC"}, {0x47270, "In-ALL"}, {0x80000, ""},    {0x7FFFFFFF, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordTypes::label(c.type), QString::fromLatin1(c.label)) << std::hex << c.type;
}

TEST(RecordTimes, CompareFieldByFieldIgnoringTheDaylightMark) {
  const DateTime base = pbtest::dateTime(QTime(10, 15, 30));
  EXPECT_EQ(compareDateTime(base, base), 0);
  DateTime marked = base;
  marked.reserved = 2;
  EXPECT_EQ(compareDateTime(base, marked), 0);
  // Each pass raises one field by one. For the fields above the seconds, the seconds also drop
  // from 30 to 0, so 10:16:00 must still count as later than 10:15:30.
  for (int field = 0; field < 6; ++field) {
    DateTime later = base;
    switch (field) {
      case 0: later.year++; break;
      case 1: later.month++; break;
      case 2: later.day++; break;
      case 3: later.hour++; break;
      case 4: later.minute++; break;
      default: later.second++; break;
    }
    // A later field wins over earlier fields being smaller further down.
    if (field < 5) later.second = 0;
    EXPECT_EQ(compareDateTime(base, later), -1) << field;
    EXPECT_EQ(compareDateTime(later, base), 1) << field;
  }
  // 36000 + 900 + 30 = 36930 seconds since midnight.
  EXPECT_EQ(secondOfDay(base), 10 * 3600 + 15 * 60 + 30);
  EXPECT_EQ(timeOfDay(base), QTime(10, 15, 30));
}

}  // namespace

// The record types the device-fitted search options offer, by device, and
// the mask of each item value.
#include <gtest/gtest.h>

#include <QStringList>

#include "playback/options/RecordTypeChoices.h"

namespace {

using RecordTypeChoices::choiceTextId;
using RecordTypeChoices::Device;
using RecordTypeChoices::Item;
using RecordTypeChoices::itemsFor;
using RecordTypeChoices::maskOfValue;

// "textId/value" pairs of a list.
QStringList pairs(const QVector<Item>& items) {
  // Text id and value are joined into one string, so one list comparison checks order, label and
  // value together, and a failure prints readable pairs such as "847/4".
  QStringList out;
  for (const Item& i : items) out.append(QStringLiteral("%1/%2").arg(choiceTextId(i.text)).arg(i.value));
  return out;
}

QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out.append(QString::fromLatin1(i));
  return out;
}

TEST(RecordTypeChoices, ListsByDevice) {
  const QStringList defaults = list({"14/0", "49/1", "1/2", "146/3", "847/4", "189/18", "846/9"});
  Device none;
  EXPECT_EQ(pairs(itemsFor(none)), defaults) << "no device";

  struct Case {
    const char* what;
    Device device;
    QStringList items;
  };
  // The fields are filled by position, so reordering Device would silently change these cases.
  // From the second on they are the swapped edition, the type, PIR, analysis, alarm inputs and
  // wireless.
  Device recorder{true, false, 6, true, true, true, false};
  Device plainRecorder{true, false, 6, false, false, true, false};
  Device noInputs{true, false, 0, true, true, false, false};
  // No alarm inputs here either, but the type is 4 and not 0, so 1/2 and 847/4 stay in the list.
  Device camera{true, false, 4, true, true, false, false};
  // Texts 1 and 847 trade values under the edition: 1 carries 4, which is mask 0x8, and 847
  // carries 2, which is mask 0x2.
  Device swapped3{true, true, 3, false, true, true, false};
  Device swapped3Pir{true, true, 3, true, false, true, false};
  Device plain3{true, false, 3, true, true, true, false};
  Device wireless{true, false, 6, true, true, true, true};
  const Case cases[] = {
      {"recorder with everything", recorder, defaults},
      {"no analysis, no PIR", plainRecorder, list({"14/0", "49/1", "1/2", "146/3", "847/4"})},
      {"type 0 without alarm inputs", noInputs, list({"14/0", "49/1", "146/3", "189/18", "846/9"})},
      {"IP camera: alarm items stay", camera, defaults},
      {"swapped edition, type 3: alarm and I/O the other way round", swapped3,
       list({"14/0", "49/1", "1/4", "146/3", "847/2", "846/9"})},
      {"swapped edition, type 3 with PIR", swapped3Pir, list({"14/0", "49/1", "1/4", "146/3", "847/2", "189/18"})},
      {"type 3 without the edition", plain3, defaults},
      {"wireless", wireless, list({"133/1", "146/3"})},
  };
  for (const Case& c : cases) EXPECT_EQ(pairs(itemsFor(c.device)), c.items) << c.what;
}

TEST(RecordTypeChoices, MaskOfEachValue) {
  // Values 1 to 5 set bit value - 1 and 6 to 18 set bit value - 2, so 5 and 6 share 0x10 and 18
  // gives bit 16, 0x10000. Value 0 sets all 32 bits, 19 all but the top one, and the tested values
  // above 19 give 0.
  const std::pair<unsigned, quint64> cases[] = {
      {0, 0xFFFFFFFF}, {1, 0x1},     {2, 0x2},     {3, 0x4},     {4, 0x8},     {5, 0x10},    {6, 0x10},
      {7, 0x20},       {8, 0x40},    {9, 0x80},    {10, 0x100},  {11, 0x200},  {12, 0x400},  {13, 0x800},
      {14, 0x1000},    {15, 0x2000}, {16, 0x4000}, {17, 0x8000}, {18, 0x10000}, {19, 0x7FFFFFFF}, {20, 0},
      {0xFFFFFFFF, 0},
  };
  for (const auto& [value, mask] : cases) EXPECT_EQ(maskOfValue(value), mask) << value;
}

}  // namespace

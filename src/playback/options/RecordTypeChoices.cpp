/*
 * Decides which record types can be chosen for a device, and gives the text id of a choice and the
 * bit mask of a value. itemsFor starts from a default list and changes it step by step from the
 * device's properties, so the order of its steps matters.
 */
#include "playback/options/RecordTypeChoices.h"

#include <algorithm>

namespace RecordTypeChoices {

namespace {

constexpr int kAll = 0, kCommon = 1, kAlarm = 2, kMotion = 3, kIo = 4, kSmart = 9, kPir = 18;

int indexOf(const QVector<Item>& items, int value) {
  const auto it = std::find_if(items.cbegin(), items.cend(), [value](const Item& i) { return i.value == value; });
  return it == items.cend() ? -1 : int(it - items.cbegin());
}

// Appends the item when wanted and missing, removes it when present and
// not wanted.
void offer(QVector<Item>& items, const Item& item, bool wanted) {
  // Matching goes by value, not text: an item whose value is already listed keeps its text and
  // place.
  const int at = indexOf(items, item.value);
  if (wanted && at < 0) items.append(item);
  if (!wanted && at >= 0) items.remove(at);
}

}  // namespace

int choiceTextId(Text text) {
  switch (text) {
    case Text::All: return 14;
    case Text::Common: return 49;
    case Text::Alarm: return 1;
    case Text::Motion: return 146;
    case Text::IoAlarm: return 847;
    case Text::Pir: return 189;
    case Text::Smart: return 846;
    case Text::Manual: return 133;
  }
  return 14;
}

QVector<Item> itemsFor(const Device& device) {
  QVector<Item> items{{Text::All, kAll},        {Text::Common, kCommon}, {Text::Alarm, kAlarm},
                      {Text::Motion, kMotion},  {Text::IoAlarm, kIo},    {Text::Pir, kPir},
                      {Text::Smart, kSmart}};
  // Without a device the full default list stands.
  if (!device.present) return items;
  if (device.colourSwapEdition && device.devType == 3) {
    // This edition's devices of type 3 count alarm and I/O the other way.
    items = {{Text::All, kAll}, {Text::Common, kCommon}, {Text::Alarm, kIo}, {Text::Motion, kMotion},
             {Text::IoAlarm, kAlarm}};
    // The offer call for this value below then finds it and adds no second entry.
    if (device.pir) items.append({Text::Pir, kPir});
  }
  offer(items, {Text::Smart, kSmart}, device.intelAnalysis);
  offer(items, {Text::Pir, kPir}, device.pir);
  if (device.devType == 6 || device.devType == 0) {
    offer(items, {Text::Alarm, kAlarm}, device.alarmInput);
    offer(items, {Text::IoAlarm, kIo}, device.alarmInput);
  }
  // Comes last because it replaces the whole list, whatever the steps above added.
  if (device.wireless) items = {{Text::Manual, kCommon}, {Text::Motion, kMotion}};
  return items;
}

quint64 maskOfValue(unsigned value) {
  switch (value) {
    case 0: return 0xFFFFFFFFull;
    case 1: return 0x1;
    case 2: return 0x2;
    case 3: return 0x4;
    case 4: return 0x8;
    case 5:
    case 6: return 0x10;
    case 7: return 0x20;
    case 8: return 0x40;
    case 9: return 0x80;
    case 10: return 0x100;
    case 11: return 0x200;
    case 19: return 0x7FFFFFFF;
    default: break;
  }
  // One bit per value: 12 gives 0x400, 13 gives 0x800 and 18 gives 0x10000. A value outside the
  // table ends in the empty mask 0.
  if (value >= 12 && value <= 18) return quint64(0x400) << (value - 12);
  return 0;
}

}  // namespace RecordTypeChoices

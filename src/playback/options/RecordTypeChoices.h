// The record types the device-fitted search options offer (combo items of
// a text and a value) and the mask each value stands for. The list is
// fitted to the logged-in device: the customer edition that swaps alarm
// and I/O, the PIR and analysis support, the alarm inputs, wireless models.
#pragma once

#include <QVector>
#include <QtGlobal>

namespace RecordTypeChoices {

enum class Text { All, Common, Alarm, Motion, IoAlarm, Pir, Smart, Manual };

// The language text id of an item's text.
int choiceTextId(Text text);

struct Item {
  Text text;
  int value;
};

// What the list depends on; without a device only the default list.
struct Device {
  bool present = false;
  bool colourSwapEdition = false;
  int devType = 0;  // as the device object reports it (4 an IP camera)
  bool pir = false;
  bool intelAnalysis = false;
  bool alarmInput = true;
  bool wireless = false;
};

QVector<Item> itemsFor(const Device& device);

// The mask of an item value: 0 every type, 1 to 19 single types (and
// 0x7FFFFFFF for 19), any other value 0.
quint64 maskOfValue(unsigned value);

}  // namespace RecordTypeChoices

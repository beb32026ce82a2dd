// The record types of a search and of a found file (bit values of a 64-bit
// mask, and three combined values), with the colour the time line draws each
// in and the label the search options show for it.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

namespace RecordTypes {

constexpr quint64 kAll = 0xFFFFFFFFull;
constexpr quint64 kNormal = 0x1;
constexpr quint64 kAlarm = 0x2;
constexpr quint64 kMotion = 0x4;
constexpr quint64 kIO = 0x8;
constexpr quint64 kPea = 0x10;
constexpr quint64 kAvd = 0x20;
constexpr quint64 kOsc = 0x40;
constexpr quint64 kAnalyticAll = 0x47270;
constexpr quint64 kSmart = 0x80;
constexpr quint64 kSensor = 0x100;
constexpr quint64 kPir = 0x10000;
constexpr quint64 kManual = 0x40000;
constexpr quint64 kType80000 = 0x80000;
constexpr quint64 kAllBut31 = 0x7FFFFFFF;

constexpr QRgb kDefaultColour = 0xFF00FF00;

// The time-line colour of a record type by exact match (no bit test: a
// combination of bits other than the listed ones gets the default green);
// swapped: the customer edition that trades the alarm and I/O colours.
QColor fillColor(quint64 type, bool swapped);

// The text id of the type's label in the search options, 0 for the types
// labelled by a literal or offered by no option.
int labelTextId(quint64 type);
// The literal label of the analytic types ("In-PEA" ...), else empty.
QString literalLabel(quint64 type);
// The label: its text in the current language, or the literal.
QString label(quint64 type);

}  // namespace RecordTypes

// The colour the day search stores with a found file: fillColor under the
// settings' colour-swap flag.
QColor getRecordFileFillColor(quint64 type);

// What the playback tests share: a temporary home with the settings and 16
// playback windows, texts that read "T<id>" and the real skin pictures,
// record entries made from times of day, device times as text, mouse events
// sent straight to a widget, and a widget rendered into an image.
#pragma once

#include <QDateTime>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QTime>
#include <gtest/gtest.h>

#include <initializer_list>

#include "playback/records/_recfile_info_t.h"

class QWidget;

namespace pbtest {

// Idempotent: the temporary home (before the settings are first used), the
// program name, 16 playback windows, the text and skin lookups.
void prepare();

// Tests that use the settings or the lookups.
class PlaybackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prepare(); }
  // Every edition flag the playback parts read back off.
  void TearDown() override;
};

// 2024-05-15 at the time of day (day: another day of May).
DateTime dateTime(const QTime& t, int day = 15);
// A record of the type from begin to end, coloured as the time line's
// colour of the type (without the edition swap).
_recfile_info_t record(const QTime& begin, const QTime& end, quint32 type = 1, int day = 15);
// The UTC time written "yyyy-MM-dd hh:mm:ss".
QDateTime utcAt(const char* text);
// A device time written "yyyy-MM-dd hh:mm:ss".
QString dateTimeText(const DateTime& t);
// The size unit of record files.
constexpr quint32 kMiB = 1048576;

// A mouse event of the type at p, with the left button held for presses
// and moves while held is true.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& p, bool held = true);
// Press at from, move to each point, release at the last.
void drag(QWidget* widget, const QPoint& from, std::initializer_list<QPoint> moves);

QImage render(QWidget* widget);

}  // namespace pbtest

/*
 * Gives the playback tests shared setup and cleanup, builders for device times and records, and
 * ways to drive and draw a widget directly. Setup runs once and changes process-wide state, so the
 * fixture's cleanup resets the edition flags on the settings singleton after a test. Record
 * building goes through the time builder, and a drag is composed of single mouse events.
 */
#include "playback/PlaybackTestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "playback/records/RecordTypes.h"
#include "playback/search/RecordFileClip.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "core/standins/PageTestHome.h"

namespace pbtest {

void prepare() {
  static bool done = false;
  // Suites call this from SetUpTestSuite, so one process can get here many times; repeats return
  // before touching the home or the globals.
  if (done) return;
  done = true;
  qvtest::preparePageTests();
  *GlobalArg::programName() = QStringLiteral("qvplaybacktest");
  *GlobalArg::supportPlayBackWnd() = 16;
}

void PlaybackTest::TearDown() {
  QVAppSettings* settings = QVAppSettings::instance();
  settings->m_bEditionA = false;
  for (QVEditionFlag flag : {QVEditionFlag::rowBarEdition, QVEditionFlag::darkSkinEdition,
                             QVEditionFlag::fisheyeEdition, QVEditionFlag::playbackStreamChoice})
    settings->setEdition(flag, false);
}

QDateTime utcAt(const char* text) {
  QDateTime t = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  // The parsed value is in local time. setTimeSpec relabels it without converting, so "08:00:00"
  // stays 08:00 in UTC whatever the machine's zone.
  t.setTimeSpec(Qt::UTC);
  return t;
}

QString dateTimeText(const DateTime& t) { return toQDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

DateTime dateTime(const QTime& t, int day) {
  DateTime d{};
  d.year = 2024;
  d.month = 5;
  d.day = static_cast<uint8_t>(day);
  d.hour = static_cast<uint8_t>(t.hour());
  d.minute = static_cast<uint8_t>(t.minute());
  d.second = static_cast<uint8_t>(t.second());
  return d;
}

_recfile_info_t record(const QTime& begin, const QTime& end, quint32 type, int day) {
  _recfile_info_t r;
  // Both ends take the same day, so a record made here cannot run past midnight.
  r.detail.begin = dateTime(begin, day);
  r.detail.end = dateTime(end, day);
  r.detail.recordType = type;
  r.fillColor = RecordTypes::fillColor(type, false);
  return r;
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& p, bool held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  // Qt reports the buttons still down after the event, so a release carries an empty set even when
  // held is true.
  const Qt::MouseButtons buttons = held && type != QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(p), widget->mapToGlobal(p), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void drag(QWidget* widget, const QPoint& from, std::initializer_list<QPoint> moves) {
  sendMouse(widget, QEvent::MouseMove, from, false);
  sendMouse(widget, QEvent::MouseButtonPress, from);
  // With an empty move list the release lands on the press point.
  QPoint last = from;
  for (const QPoint& p : moves) {
    sendMouse(widget, QEvent::MouseMove, p);
    last = p;
  }
  sendMouse(widget, QEvent::MouseButtonRelease, last);
}

QImage render(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  // A new QImage has uninitialised pixels; the fill makes unpainted areas a known white.
  image.fill(Qt::white);
  widget->render(&image);
  return image;
}

}  // namespace pbtest

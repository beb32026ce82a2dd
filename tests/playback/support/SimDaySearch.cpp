/*
 * Sends one day search through a device object, waits on the recorder for the event that ends it,
 * then turns the data events into records on a time line row. The count of events taken before the
 * request bounds both the wait and the later read, so events of an earlier search in the same
 * recorder are not added again.
 */
#include "playback/support/SimDaySearch.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "playback/PlaybackTestSupport.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace pbtest {

int fillRowFromDaySearch(devBase* sdk, DevEventRecorder& rec, Widget_Playback_TimeCtrl* timeLine, int row,
                         int channel, const QString& day, int deadlineMs) {
  const QJsonObject request{{"channel", channel},
                            {"record type", 4294967295.0},
                            {"stream type", "main stream"},
                            {"begin time", day + QStringLiteral(" 00:00:00")},
                            {"end time", day + QStringLiteral(" 23:59:59")}};
  const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
  // Static, so that the address handed over stays valid after the return.
  static int tag = 0;
  const size_t from = rec.Events().size();
  void* search = sdk->searchRecordByDay(_Record_Params_{&rec, &tag, json.constData()});
  if (!search) return -1;
  const int end = rec.WaitFor([](const RecordedEvent& e) { return e.type == EVT_RECORD_SEARCH_DAY && !e.hasData; },
                              deadlineMs, from);
  int found = 0;
  const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
  for (const RecordedEvent& e : rec.Of(EVT_RECORD_SEARCH_DAY, from)) {
    if (!e.hasData || !e.json.isObject()) continue;
    const QStringList span = QString::fromStdString(e.json["time"].asString()).split(QStringLiteral(" - "));
    if (span.size() != 2) continue;
    const QTime begin = QDateTime::fromString(span[0], format).time();
    const QTime endTime = QDateTime::fromString(span[1], format).time();
    timeLine->AddWndRecTime(row, record(begin, endTime, e.json["type"].asUInt()));
    ++found;
  }
  // Reached after a timeout too: the search is stopped, and the records found so far stay on the
  // row although the result is -1.
  sdk->stopRecordSearch(search);
  return end < 0 ? -1 : found;
}

}  // namespace pbtest

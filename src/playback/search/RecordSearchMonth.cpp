// The month searches of the record search: the calendar's marks.
#include "playback/search/RecordSearch.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/services/QVTextSource.h"
#include "playback/records/RecordTypes.h"
#include "playback/search/SearchReplies.h"
#include "playback/search/SearchTexts.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devRecords.h"
#include "wrapper/qt/DevRequests.h"

bool RecordSearch::searchMonth(const QList<SearchTarget>& channels, const QDate& month, const QString& streamType,
                               int windowCount) {
  beginCycle(Month);
  // The marks go before the checks below, so a refused search leaves the calendar empty as well.
  m_monthDays.clear();
  emit monthMarksChanged({});
  if (channels.isEmpty() || channels.size() > windowCount) {
    // Only the mode is reset: nothing was issued, so no cycleEnded() follows for this cycle.
    m_mode = Idle;
    return false;
  }
  for (const SearchTarget& channel : channels) issueMonthSearch(channel, month, streamType);
  if (m_entries.empty()) {
    m_mode = Idle;
    emit notice(coreText(SearchTexts::kMonthSearchRefused));
    return false;
  }
  startWait();
  return true;
}

bool RecordSearch::searchMonthOfChannel(const SearchTarget& channel, const QDate& month, const QString& streamType) {
  // In a running day or drag cycle the month search joins that cycle's table: the cycle then waits
  // for it too, but finishCycle() leaves it out of the window counts.
  if (m_mode == Idle) beginCycle(Month);
  if (!issueMonthSearch(channel, month, streamType)) {
    // An empty table leaves nothing to wait for, as when the cycle was opened just above; one with
    // other searches goes on.
    if (m_entries.empty()) m_mode = Idle;
    emit notice(coreText(SearchTexts::kMonthSearchRefused));
    return false;
  }
  return true;
}

bool RecordSearch::issueMonthSearch(const SearchTarget& channel, const QDate& month, const QString& streamType) {
  if (channel.device == nullptr) return false;
  // An earlier month search of the same channel still running ends here.
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    Entry& e = it->second;
    if (e.kind == Month && e.target.device == channel.device && e.target.channel == channel.channel && !e.ended) {
      e.handle.stop();
      // The entry is marked and left in the table until the cycle ends; pendingSearches() no
      // longer counts it.
      e.ended = true;
    }
  }
  const QByteArray text = devrequest::recordSearchMonth(qint64(channel.channel), qint64(RecordTypes::kAll), streamType,
                                                         month.toString(QStringLiteral("yyyy-MM")))
                               .compact();

  const quint64 id = qvNextRegistryToken();
  Entry& entry = m_entries[id];
  entry.kind = Month;
  entry.target = channel;
  _Record_Params_ params;
  params.receiver = this;
  params.user = SearchReplies::contextOf(id);
  params.json = text.constData();
  // The handle stays in the entry, unlike a day search's, so clearing the table at the cycle's end
  // drops it.
  entry.handle = DevSessionHandle::searchRecordByMonth(channel.device, params);
  if (!entry.handle) {
    m_entries.erase(id);
    return false;
  }
  m_cycleHadMonth = true;
  return true;
}

// The days of the other channels are collected first. Example: with key 1 on days 3 and 7 and key
// 2 on day 7, removing key 1 returns only 3, as key 2 still holds day 7.
QList<int> RecordSearch::removeChannelDays(qint64 key) {
  QList<int> gone;
  QSet<int> others;
  for (const MonthDay& d : m_monthDays)
    if (d.key != key) others.insert(d.day);
  // Walking backwards keeps the indexes still to come valid after removeAt().
  for (int i = m_monthDays.size() - 1; i >= 0; --i) {
    if (m_monthDays[i].key != key) continue;
    const int day = m_monthDays[i].day;
    if (!others.contains(day) && !gone.contains(day)) gone.prepend(day);
    m_monthDays.removeAt(i);
  }
  return gone;
}

void RecordSearch::keepChannelDays(const QSet<qint64>& keys) {
  for (int i = m_monthDays.size() - 1; i >= 0; --i)
    if (!keys.contains(m_monthDays[i].key)) m_monthDays.removeAt(i);
}

void RecordSearch::onMonthReply(Entry& entry, const QDevDataEvent& event) {
  const QJsonObject reply = SearchReplies::replyObject(event);
  if (reply.isEmpty()) {
    endSearch(entry);
    return;
  }
  if (SearchReplies::isNoAuthority(reply)) {
    emit notice(coreText(SearchTexts::kNoPermission));
    return;
  }
  // A missing or non-numeric day reads as 0 and is dropped by the range check.
  const int day = reply.value(QStringLiteral("day")).toInt();
  if (day < 1 || day > 31) return;
  m_monthDays.append(MonthDay{entry.target.key, day});
}

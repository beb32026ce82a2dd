/*
 * Sends day and drag searches to the devices and gathers their replies into one cycle with one
 * closing report. An accepted search stays in the running cycle's table under a fresh number;
 * customEvent() finds it there again, and onDayReply() passes on a clipped file or ends that
 * search. The last end, a logout or the time-out leads to finishCycle(), which counts the windows,
 * resets the state and emits the outcome. Two tables must be kept apart: m_entries lives for one
 * cycle, while m_daySearches holds the handles that outlast it.
 */
#include "playback/search/RecordSearch.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/services/QVTextSource.h"
#include "playback/timer/PlaybackTimer.h"
#include "playback/records/RecordTypes.h"
#include "playback/search/SearchReplies.h"
#include "playback/search/SearchTexts.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devRecords.h"
#include "wrapper/qt/DevRequests.h"

RecordSearch::RecordSearch(std::unique_ptr<PlaybackTimer> timer, QObject* parent)
    : QObject(parent), m_timer(timer ? std::move(timer) : std::make_unique<QtPlaybackTimer>()) {
  m_timer->setHandler([this] { searchTimeOut(); });
}

RecordSearch::~RecordSearch() {
  // The handler captures this, so it is removed before the timer stops and the members are
  // destroyed.
  m_timer->setHandler(nullptr);
  m_timer->stop();
}

bool RecordSearch::isTimerActive() const { return m_timer->isActive(); }

int RecordSearch::recordCount(int window) const {
  return window >= 0 && window < m_recordCounts.size() ? m_recordCounts[window] : 0;
}

QSet<int> RecordSearch::markedDays() const {
  QSet<int> days;
  for (const MonthDay& d : m_monthDays) days.insert(d.day);
  return days;
}

bool RecordSearch::hasOpenDaySearch(int window) const { return m_daySearches.count(window) != 0; }

int RecordSearch::pendingSearches() const {
  int n = 0;
  for (const auto& e : m_entries) n += e.second.ended ? 0 : 1;
  return n;
}

void RecordSearch::beginCycle(Mode mode) {
  // A search started while another cycle runs ends that one first, so its
  // wait is closed and its replies are dropped.
  if (m_mode != Idle) finishCycle(false);
  m_mode = mode;
  m_waiting = false;
  m_cycleHadMonth = false;
  m_noAuthority.clear();
}

void RecordSearch::startWait() {
  m_waiting = true;
  m_timer->start(kTimeoutMs, true);
  emit waitStarted();
}

bool RecordSearch::searchDay(const QList<SearchTarget>& channels, const DaySearchRequest& request,
                             const DaySearchConditions& conditions) {
  // These checks come before beginCycle(), so a request refused by them leaves a running cycle and
  // the shown rows as they were.
  if (!conditions.monthHasRecord) {
    emit notice(coreText(SearchTexts::kMonthWithoutRecords));
    return false;
  }
  if (channels.isEmpty() || channels.size() > conditions.windowCount) {
    emit notice(coreText(SearchTexts::kChannelCount));
    return false;
  }
  if (conditions.syncPlay) {
    // Synchronous playback joins sessions of the program's own devices only.
    for (int i = 1; i < channels.size(); ++i) {
      const devBase* device = channels[i].device;
      if (device != nullptr && channels[i - 1].device != nullptr && device->vendor() != QV_VENDOR_QV) {
        emit notice(coreText(SearchTexts::kOtherVendorInSync));
        return false;
      }
    }
  }
  if (conditions.windowPlaying) {
    emit notice(coreText(SearchTexts::kWindowsPlaying));
    return false;
  }
  if (!isValidSearchSpan(request.span)) {
    emit notice(coreText(SearchTexts::kStartAfterEnd));
    return false;
  }

  beginCycle(Day);
  m_windowCount = conditions.windowCount;
  m_span = request.span;
  m_recordCounts.fill(0, m_windowCount);
  for (int w = 0; w < m_windowCount; ++w) {
    // The row's files are gone, and with them the indexes its search gave.
    m_daySearches.erase(w);
    emit rowCleared(w);
  }
  // The n-th channel goes to window n, whether its search is accepted or not.
  for (int w = 0; w < channels.size(); ++w) issueDaySearch(channels[w], w, request);

  // With no search accepted there is no reply to wait for. The cycle ends here with 0 of 0, which
  // gives the no-files notice.
  if (m_entries.empty()) {
    finishCycle(true);
    return false;
  }
  startWait();
  return true;
}

bool RecordSearch::searchDrag(const SearchTarget& channel, int window, const DaySearchRequest& request,
                              int windowCount) {
  if (!isValidSearchSpan(request.span)) {
    emit notice(coreText(SearchTexts::kStartAfterEnd));
    return false;
  }
  beginCycle(Drag);
  m_windowCount = windowCount;
  m_span = request.span;
  if (m_recordCounts.size() < windowCount) m_recordCounts.resize(windowCount);
  if (window >= 0 && window < m_recordCounts.size()) m_recordCounts[window] = 0;
  m_daySearches.erase(window);
  // The row held another channel's files: they go before the new ones come.
  emit rowCleared(window);
  if (!issueDaySearch(channel, window, request)) {
    // The cycle is dropped without finishCycle(): no wait was started and the table is empty
    // again, so neither a notice nor cycleEnded() is sent for it.
    m_mode = Idle;
    return false;
  }
  startWait();
  return true;
}

bool RecordSearch::issueDaySearch(const SearchTarget& channel, int window, const DaySearchRequest& request) {
  if (channel.device == nullptr) return false;
  stopDaySearchesOf(channel);
  emit windowAssigned(window, channel);

  const QString day = request.span.day.toString(QStringLiteral("yyyy-MM-dd"));
  const QString timeFormat = QStringLiteral("hh:mm:ss");
  // params.json below points into this array, so it has to be a named local that outlives the
  // device call.
  const QByteArray text =
      devrequest::recordSearchDay(qint64(channel.channel), qint64(request.recordType), request.streamType,
                                  day + QLatin1Char(' ') + request.span.start.toString(timeFormat),
                                  day + QLatin1Char(' ') + request.span.end.toString(timeFormat))
          .compact();

  const quint64 id = qvNextRegistryToken();
  // The entry is in the table before the request goes out, so customEvent() can match even an
  // early reply.
  Entry& entry = m_entries[id];
  entry.kind = Day;
  entry.window = window;
  entry.target = channel;
  _Record_Params_ params;
  params.receiver = this;
  params.user = SearchReplies::contextOf(id);
  params.json = text.constData();
  DevSessionHandle handle = DevSessionHandle::searchRecordByDay(channel.device, params);
  if (!handle) {
    // A refused search must leave the table, or the cycle would wait for an end that never comes
    // and count it as searched.
    m_entries.erase(id);
    return false;
  }
  m_daySearches[window] = DaySearch{channel, std::move(handle)};
  return true;
}

void RecordSearch::stopDaySearchesOf(const SearchTarget& channel) {
  for (auto it = m_daySearches.begin(); it != m_daySearches.end();) {
    if (it->second.target.device == channel.device && it->second.target.channel == channel.channel)
      it = m_daySearches.erase(it);
    else
      ++it;
  }
}

void RecordSearch::windowClosed(int window) { m_daySearches.erase(window); }

void RecordSearch::deviceLoggedOut(devBase* device) {
  if (device == nullptr) return;
  for (auto it = m_daySearches.begin(); it != m_daySearches.end();) {
    if (it->second.target.device == device) {
      it->second.handle.release();  // the logout ended it
      it = m_daySearches.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& e : m_entries) {
    if (e.second.target.device != device) continue;
    e.second.handle.release();
    e.second.ended = true;
  }
  // The cycle is ended after the loop, since finishCycle() clears the table walked above. An empty
  // table has nothing pending either, so it is excluded: a cycle still being set up must not end
  // here.
  if (m_mode != Idle && !m_entries.empty() && pendingSearches() == 0) finishCycle(true);
}

void RecordSearch::stopAll() {
  if (m_mode != Idle) finishCycle(false);
  m_daySearches.clear();
}

void RecordSearch::searchTimeOut() {
  if (m_mode == Idle) return;
  if (m_mode == Day || m_mode == Drag) {
    // Windows that already got files keep their searches open, as the indexes of those files stay
    // in use.
    for (const auto& e : m_entries) {
      const Entry& entry = e.second;
      if (entry.kind != Month && recordCount(entry.window) == 0) m_daySearches.erase(entry.window);
    }
  }
  finishCycle(true);
}

void RecordSearch::endSearch(Entry& entry) {
  if (entry.ended) return;  // later batches of the same search bring more end markers
  entry.ended = true;
  if (entry.kind == Month && m_mode != Month) {
    // A channel's own month search beside a running day cycle: its days
    // are marked as soon as it ends.
    entry.handle.stop();
    emit monthMarksChanged(markedDays());
  }
  // The last end runs finishCycle(), which destroys the entry passed in here, so callers must not
  // touch it afterwards.
  if (pendingSearches() == 0) finishCycle(true);
}

void RecordSearch::finishCycle(bool evaluate) {
  // The counting needs the entries, so it comes before the table is cleared. The mode goes back to
  // Idle and the timer stops before the first signal, so the slots see an idle object; the copies
  // taken here still tell which cycle it was.
  const Mode mode = m_mode;
  const bool hadMonth = m_cycleHadMonth;
  int found = 0;
  int searched = 0;
  for (const auto& e : m_entries) {
    if (e.second.kind == Month) continue;
    ++searched;
    if (recordCount(e.second.window) > 0) ++found;
  }
  // Month searches end with their cycle; day searches stay open.
  m_entries.clear();
  m_timer->stop();
  m_mode = Idle;
  m_waiting = false;
  m_cycleHadMonth = false;

  if (evaluate) {
    if (mode == Month || hadMonth) emit monthMarksChanged(markedDays());
    if (mode == Day) {
      // Example: of 4 accepted searches, files in 3 windows give the some-empty notice, files in
      // none the no-files notice, files in all 4 no notice. Refused rights replace either text.
      if (found == 0)
        emit notice(m_noAuthority.isEmpty() ? coreText(SearchTexts::kNoFilesFound) : m_noAuthority.noticeText());
      else if (found < searched)
        emit notice(m_noAuthority.isEmpty() ? coreText(SearchTexts::kSomeWindowsEmpty) : m_noAuthority.noticeText());
    } else if (mode == Drag && found == 0) {
      emit notice(m_noAuthority.isEmpty() ? coreText(SearchTexts::kNoFilesFound) : m_noAuthority.noticeText());
    }
  }
  m_noAuthority.clear();
  emit cycleEnded(mode, found, searched);
}

void RecordSearch::customEvent(QEvent* event) {
  const int type = event->type();
  // The cast below relies on this check, as other custom events need not be a QDevDataEvent.
  if (type != EVT_RECORD_SEARCH_DAY && type != EVT_RECORD_SEARCH_MONTH) return;
  const auto* reply = static_cast<QDevDataEvent*>(event);
  const auto it = m_entries.find(SearchReplies::idOf(reply->m_context));
  // A reply of a search whose cycle ended (or of no search of ours) is dropped.
  if (it == m_entries.end()) return;
  if (type == EVT_RECORD_SEARCH_DAY && it->second.kind != Month)
    onDayReply(it->second, *reply);
  else if (type == EVT_RECORD_SEARCH_MONTH && it->second.kind == Month)
    onMonthReply(it->second, *reply);
}

void RecordSearch::onDayReply(Entry& entry, const QDevDataEvent& event) {
  const QJsonObject reply = SearchReplies::replyObject(event);
  if (reply.isEmpty()) {
    endSearch(entry);
    return;
  }
  if (SearchReplies::isNoAuthority(reply)) {
    // This does not end the search: it stays pending until its end marker, a logout or the
    // time-out, and the channel is kept for the closing notice.
    m_noAuthority.insert(entry.target.channel);
    return;
  }
  _recfile_info_t file;
  if (!parseRecordTimes(reply.value(QStringLiteral("time")).toString(), file.detail.begin, file.detail.end))
    return;
  file.detail.StructSize = 28;
  // toInt() would turn a number beyond the int range into 0, so unsigned 32-bit values such as
  // 4294967295 are read as double.
  file.detail.recordType = static_cast<uint32_t>(reply.value(QStringLiteral("type")).toDouble());
  file.detail.fileSize = static_cast<uint32_t>(reply.value(QStringLiteral("size")).toDouble());
  // With a span of 00:00:00 to 23:59:59, a file from 23:50 the day before to 00:20 is kept as
  // 00:00:00 to 00:20:00; one wholly outside is dropped uncounted.
  if (!clipRecordToSpan(file.detail, m_span)) return;
  file.nFileIndex = reply.value(QStringLiteral("index")).toInt();
  file.fillColor = getRecordFileFillColor(file.detail.recordType);
  if (entry.window < 0 || entry.window >= m_windowCount) return;
  // The count goes up before the signal, so a slot that asks recordCount() finds this file
  // included.
  if (entry.window < m_recordCounts.size()) ++m_recordCounts[entry.window];
  emit recordFound(entry.window, file);
}


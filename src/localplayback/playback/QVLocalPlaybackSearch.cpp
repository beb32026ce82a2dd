/*
 * Finds local records in two kinds of search: a month search that marks the calendar's days, and a
 * day search that fills the playback windows, for the ticked channels or for one channel dragged
 * to a window. m_mode tells which is running; the record index answers with events, which
 * customEvent routes by type. A day search has two phases: when the last answer is in,
 * resetTimeCtrlBarRequest goes out, and repairFinished must then be called for each searched
 * window before finishDay reports the end.
 */
#include "localplayback/playback/QVLocalPlaybackSearch.h"

#include <QCoreApplication>
#include <QWidget>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVLocalRecordIndexApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "localplayback/playback/QVLocalPlaybackWindows.h"
#include "settings/QVSessionState.h"
#include "widgets/calendar/QvCalendar.h"

namespace {

constexpr int kTextNoMonthRecords = 825;
constexpr int kTextNoDayRecords = 1142;
constexpr int kTextStopBeforeSearch = 4974;
constexpr int kTextNothingFound = 155;
constexpr int kTextSomeNotFound = 156;
constexpr int kTextNoPermission = 183;

// A device login skips the rights check; otherwise a missing rights service counts as no
// permission.
bool mayPlayLocally(qvChannelData* channel) {
  if (QVSessionState::loginType() == QVSessionState::kDeviceLogin) return true;
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  return rights != nullptr && rights->isPermissionChannelLocalplayBack(channel);
}

}  // namespace

QVLocalPlaybackSearch::QVLocalPlaybackSearch(QvCalendar* calendar, QVLocalPlaybackWindows* windows, QWidget* cover,
                                             QObject* parent)
    : QObject(parent), m_calendar(calendar), m_windows(windows), m_cover(cover) {}

QVLocalPlaybackSearch::~QVLocalPlaybackSearch() { stopWaiting(); }

// 10 February 2024 gives 29 February 2024; an invalid date gives an invalid one.
QDate QVLocalPlaybackSearch::lastDayOfMonth(const QDate& date) {
  if (!date.isValid()) return {};
  return QDate(date.year(), date.month(), date.daysInMonth());
}

QDateTime QVLocalPlaybackSearch::dayBegin() const {
  const QDate* day = m_calendar->getSelectDate();
  return QDateTime(day != nullptr ? *day : QDate::currentDate(), QTime(0, 0, 0));
}

QDateTime QVLocalPlaybackSearch::dayEnd() const {
  const QDate* day = m_calendar->getSelectDate();
  return QDateTime(day != nullptr ? *day : QDate::currentDate(), QTime(23, 59, 59));
}

// Needs m_mode to be Month already, and enters the channel as pending before asking: with no index
// the answer comes at once, inside this call, and monthAnswer() drops one that it does not expect.
void QVLocalPlaybackSearch::askMonth(qvChannelData* channel) {
  const QDate month = m_calendar->GetCurrentDate();
  const QDate first(month.year(), month.month(), 1);
  m_monthPending.insert(channel->m_ID);
  ++m_expected;
  if (QVLocalRecordIndexApi* index = Model_ServiceLocator::service<QVLocalRecordIndexApi>())
    index->searchMonth(channel->m_ID, first, lastDayOfMonth(first), this);
  else
    monthAnswer(channel->m_ID, 0);  // no index: the channel has no marks
}

void QVLocalPlaybackSearch::channelTicked(qvChannelData* channel, bool ticked) {
  if (channel == nullptr) return;
  if (!ticked) {
    m_marks.remove(channel->m_ID);
    m_monthPending.remove(channel->m_ID);
    // Redrawn from the channels that remain, because a day they share with the removed one must
    // keep its mark.
    applyMarks();
    return;
  }
  m_mode = Mode::Month;
  m_expected = 0;
  m_received = 0;
  m_monthPending.clear();
  askMonth(channel);
  // With no index the answer has already come and set m_mode to Idle; a waiting dialog opened then
  // would have no answer to close it.
  if (m_mode == Mode::Month) startWaiting();
}

void QVLocalPlaybackSearch::searchMonth(const QList<qvChannelData*>& checked) {
  m_expected = 0;
  m_received = 0;
  m_marks.clear();
  m_monthPending.clear();
  m_calendar->clearAllRecordFlag();
  m_mode = Mode::Month;
  for (qvChannelData* channel : checked)
    if (channel != nullptr) askMonth(channel);
  // No channel was asked, so no answer would come to end the Month mode.
  if (m_expected == 0) m_mode = Mode::Idle;
  if (m_mode == Mode::Month) startWaiting();
}

void QVLocalPlaybackSearch::monthAnswer(quint64 channelId, quint64 bits) {
  // Only an answer of the month now shown marks it.
  if (m_mode != Mode::Month || !m_monthPending.remove(channelId)) return;
  m_marks.insert(channelId, bits);
  applyMarks();
  ++m_received;
  if (m_received >= m_expected) {
    m_mode = Mode::Idle;
    stopWaiting();
  }
}

// Marks the union of the channels' days on the month shown. Bit 0 is the 1st, so a value of 5
// (bits 0 and 2) marks the 1st and the 3rd.
void QVLocalPlaybackSearch::applyMarks() {
  m_calendar->clearAllRecordFlag();
  const QDate month = m_calendar->GetCurrentDate();
  for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it) {
    for (int bit = 0; bit < 31; ++bit) {
      if ((it.value() & (quint64(1) << bit)) == 0) continue;
      const QDate day(month.year(), month.month(), bit + 1);
      // Bit 30 in a month of 30 days makes an invalid date, which is skipped.
      if (day.isValid()) m_calendar->setRecordFlag(day);
    }
  }
}

// The three refusals come before the first change, so a refused search leaves the windows' file
// lists and the search state alone.
QVLocalPlaybackSearch::Refusal QVLocalPlaybackSearch::searchDay(const QList<qvChannelData*>& checked) {
  if (!m_calendar->curMonthHasRecord()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNoMonthRecords));
    return Refusal::NoMonthMarks;
  }
  if (!m_calendar->curDateHasRecord()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNoDayRecords));
    return Refusal::DayNotMarked;
  }
  if (m_windows->anyPlaying()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextStopBeforeSearch));
    return Refusal::Playing;
  }
  m_windows->resetFileLists();
  const QDateTime begin = dayBegin();
  const QDateTime end = dayEnd();
  m_day = begin.date();
  m_expected = 0;
  m_received = 0;
  m_refused.clear();
  m_dayPending.clear();
  m_searched.clear();
  m_dragWindow = -1;
  m_mode = Mode::Day;
  QVLocalRecordIndexApi* index = Model_ServiceLocator::service<QVLocalRecordIndexApi>();
  const int windows = m_windows->windowCount();
  // Channel i of the check list always goes to window i.
  for (int i = 0; i < checked.size() && i < windows; ++i) {
    qvChannelData* channel = checked.at(i);
    if (channel == nullptr) continue;
    if (!mayPlayLocally(channel)) {
      // A refused channel does not move the later ones up: if the second of three is refused,
      // windows 0 and 2 are assigned and window 1 is passed over.
      m_refused += channel->itemName() + QLatin1Char(' ');
      continue;
    }
    m_windows->assign(i, channel, begin, end);
    m_dayPending.append({channel->m_ID, i});
    ++m_expected;
  }
  // With nobody asked, the search ends here and searchRunning is never sent. A list whose channels
  // were all refused still returns None, after showRefused() has named them.
  if (m_expected == 0) {
    m_mode = Mode::Idle;
    showRefused();
    return checked.isEmpty() ? Refusal::NoChannels : Refusal::None;
  }
  emit searchRunning(true);
  // The loop runs over a copy, because dayAnswer() takes entries out of m_dayPending and an answer
  // arriving during the loop would upset it.
  const QList<QPair<quint64, int>> asked = m_dayPending;
  for (const auto& ask : asked) {
    // Without an index an answer is posted to this object itself, so the search ends by the usual
    // path, from the event loop and after the waiting dialog has opened.
    if (index != nullptr)
      index->searchDay(ask.first, begin, end, this);
    else
      QCoreApplication::postEvent(this, new QLocalPbDataEvent(EVT_LOCAL_DAY_FILES, ask.first, 0, this));
  }
  startWaiting();
  return Refusal::None;
}

// Returns false, with nothing changed, for a null channel or a window out of range. Otherwise it
// runs as a day search with one expected answer, so dayAnswer() and finishDay() serve it too.
bool QVLocalPlaybackSearch::searchDrag(qvChannelData* channel, int w) {
  if (channel == nullptr || w < 0 || w >= m_windows->windowCount()) return false;
  const QDateTime begin = dayBegin();
  const QDateTime end = dayEnd();
  m_day = begin.date();
  m_expected = 1;
  m_received = 0;
  m_refused.clear();
  m_dayPending = {{channel->m_ID, w}};
  m_searched.clear();
  m_dragWindow = w;
  m_mode = Mode::Drag;
  m_windows->assign(w, channel, begin, end);
  emit searchRunning(true);
  if (QVLocalRecordIndexApi* index = Model_ServiceLocator::service<QVLocalRecordIndexApi>())
    index->searchDay(channel->m_ID, begin, end, this);
  else
    QCoreApplication::postEvent(this, new QLocalPbDataEvent(EVT_LOCAL_DAY_FILES, channel->m_ID, 0, this));
  startWaiting();
  return true;
}

void QVLocalPlaybackSearch::dayAnswer(QEvent* event, quint64 channelId) {
  if (m_mode != Mode::Day && m_mode != Mode::Drag) return;
  int w = -1;
  for (int i = 0; i < m_dayPending.size(); ++i) {
    if (m_dayPending.at(i).first == channelId) {
      // Taking the entry out lets one channel serve several windows: if channel 7 waits for
      // windows 0 and 2, its first answer goes to 0 and its second to 2.
      w = m_dayPending.takeAt(i).second;
      break;
    }
  }
  if (w < 0) return;  // not an answer of this search
  if (QVLocalRecordIndexApi* index = Model_ServiceLocator::service<QVLocalRecordIndexApi>())
    m_windows->takeFiles(w, index->filesOf(event));
  m_searched.insert(w);
  ++m_received;
  if (m_received < m_expected) return;
  // Second phase: the searched windows put their files on the time line.
  m_received = 0;
  // Set before the signal, so that a window reporting back while the signal is still being handled
  // is counted.
  m_awaitingRepairs = true;
  emit resetTimeCtrlBarRequest();
}

// A report outside the second phase, from a window that was not searched, or repeated by the same
// window changes nothing.
void QVLocalPlaybackSearch::repairFinished(int w) {
  if (!m_awaitingRepairs || !m_searched.remove(w)) return;
  if (m_searched.isEmpty()) finishDay();
}

void QVLocalPlaybackSearch::finishDay() {
  m_awaitingRepairs = false;
  int withFiles = 0;
  const int windows = m_windows->windowCount();
  // In a day search that asked three channels, no window with files brings the first notice below,
  // two such windows the second, and three neither.
  for (int w = 0; w < windows; ++w)
    if (m_windows->fileCount(w) > 0) ++withFiles;
  if (windows == 0 || withFiles == 0)
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNothingFound));
  else if (withFiles < m_expected)
    QVNotice::show(QVNoticeType::Failure, coreText(kTextSomeNotFound));
  // Read before the reset below; -1 tells the receiver that the search was not a drag.
  const int drag = m_mode == Mode::Drag ? m_dragWindow : -1;
  m_mode = Mode::Idle;
  m_dragWindow = -1;
  stopWaiting();
  showRefused();
  emit searchRunning(false);
  emit daySearchFinished(drag);
}

void QVLocalPlaybackSearch::showRefused() {
  if (m_refused.isEmpty()) return;
  // The names collected so far each end in a space, so the reason can follow directly.
  m_refused += coreText(kTextNoPermission);
  QVNotice::show(QVNoticeType::Success, m_refused);
}

void QVLocalPlaybackSearch::customEvent(QEvent* event) {
  const int type = int(event->type());
  if (type != EVT_LOCAL_DAY_FILES && type != EVT_LOCAL_SPAN_DAYS) return;
  // The cast holds only because other event types have already returned.
  const auto* answer = static_cast<QLocalPbDataEvent*>(event);
  if (type == EVT_LOCAL_SPAN_DAYS)
    monthAnswer(answer->m_value1, answer->m_value2);
  else
    dayAnswer(event, answer->m_value1);
}

void QVLocalPlaybackSearch::startWaiting() {
  // A dialog still up from an earlier search is kept, not opened twice.
  if (m_busy.isShown()) return;
  // The answers close it.
  m_busy.show(nullptr, m_cover != nullptr ? m_cover->mapToGlobal(m_cover->rect().center()) : QPoint());
}

void QVLocalPlaybackSearch::stopWaiting() { m_busy.stop(); }

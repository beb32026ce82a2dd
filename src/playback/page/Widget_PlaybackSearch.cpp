// The playback page's side of the record search: which channels are
// searched with which options, and what the search's results do to the
// windows, the time line and the calendar.
#include <QCheckBox>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "playback/options/Widget_Playback_SearchConfig.h"
#include "playback/page/Widget_Playback.h"
#include "playback/search/RecordSearch.h"
#include "playback/search/SearchTexts.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/window/Widget_Playback_Video.h"
#include "ui_Widget_Playback.h"
#include "widgets/calendar/QvCalendar.h"

namespace {

// Turns the ticked channels and the chosen options into requests for m_search, and applies what
// comes back to the windows, the time line and the calendar. Day, drag and month searches all
// describe a channel through targetOf, so its key means the same thing in each. Results arrive in
// separate handlers for cleared rows, assigned windows, found records and month marks.
// onCycleEnded closes the wait, enables the search button again and, after a drag, starts the
// window remembered in m_dragWindow.
QTime timeOf(const QString& text) { return QTime::fromString(text, QStringLiteral("hh:mm:ss")); }

}  // namespace

// The key is the channel number under device login and the channel's ID otherwise.
// removeChannelDays looks channels up by this key, so changing how it is formed affects the month
// marks too. A null channel gives a target with nothing else filled in.
SearchTarget Widget_Playback::targetOf(qvChannelData* ch) const {
  SearchTarget t;
  t.node = ch;
  if (ch == nullptr) return t;
  t.channel = quint32(ch->m_no);
  t.key = m_bDevLogin ? qint64(ch->m_no) : qint64(ch->m_ID);
  if (DeviceIteminfo* device = ch->getDevice()) t.device = device->m_dev;
  return t;
}

QList<qvChannelData*> Widget_Playback::checkedChannels() const {
  if (m_bDevLogin) return getDevLoginCkChannel();
  auto* checks = Model_ServiceLocator::service<QVPlaybackChecksApi>();
  return checks != nullptr ? checks->playbackCheckList() : QList<qvChannelData*>();
}

void Widget_Playback::searchRecFilesByDay() {
  // The same search action serves both modes; when video is not chosen, the picture search takes
  // over and nothing below runs.
  if (!ui->m_pRadioVideo->isChecked()) {
    searchPictures();
    return;
  }
  QList<SearchTarget> targets;
  for (qvChannelData* ch : checkedChannels())
    if (ch != nullptr) targets.append(targetOf(ch));
  DaySearchRequest request;
  const QDate* day = m_pCalendar->getSelectDate();
  // With no day selected the span falls on today. The option texts must read as hh:mm:ss, or
  // timeOf yields an invalid time.
  request.span = SearchSpan{day != nullptr ? *day : QDate::currentDate(), timeOf(m_pOption->getStartTime()),
                            timeOf(m_pOption->getEndTime())};
  request.recordType = m_pOption->getRecordType(false);
  request.streamType = m_pOption->getStreamType();
  DaySearchConditions conditions;
  conditions.monthHasRecord = m_pCalendar->curMonthHasRecord();
  conditions.windowCount = m_nWndCount;
  conditions.syncPlay = m_bSyncPlay;
  conditions.windowPlaying = anyWindowPlaying();
  // Disabled before the call, so that an onCycleEnded arriving during searchDay is not undone
  // afterwards. A false result means no search was started, and the button is enabled again at
  // once.
  ui->m_pBtnSearch->setEnabled(false);
  if (!m_search->searchDay(targets, request, conditions)) ui->m_pBtnSearch->setEnabled(true);
}

void Widget_Playback::searchResponseByDrag(qvChannelData* ch, QWidget* wnd) {
  auto* w = qobject_cast<Widget_Playback_Video*>(wnd);
  if (w == nullptr || ch == nullptr) return;
  // A channel already shown in some window is not searched again, so a drag cannot put it in two
  // windows.
  for (const Widget_Playback_Video* v : m_videos)
    if (v->getChannel() == ch) return;
  DaySearchRequest request;
  const QDate* day = m_pCalendar->getSelectDate();
  request.span = SearchSpan{day != nullptr ? *day : QDate::currentDate(), timeOf(m_pOption->getStartTime()),
                            timeOf(m_pOption->getEndTime())};
  request.recordType = m_pOption->getRecordType(false);
  request.streamType = m_pOption->getStreamType();
  // The window is remembered only when the search was accepted; onDragSearchDone plays it when the
  // cycle ends.
  if (m_search->searchDrag(targetOf(ch), w->getWndIndex(), request, m_nWndCount)) m_dragWindow = w;
}

void Widget_Playback::onDragSearchDone() {
  Widget_Playback_Video* w = m_dragWindow.data();
  // Cleared before playing, so one drag starts the window only once.
  m_dragWindow = nullptr;
  if (w == nullptr) return;
  // A window still playing is stopped first, so that play() begins anew with the results of the
  // drag.
  if (w->m_bPlaying) w->stop();
  w->play();
  if (w->m_bPlaying) m_pCalendar->setEnabled(false);
}

void Widget_Playback::searchCalendarRecFilesByMonth() {
  const QList<qvChannelData*> channels = checkedChannels();
  QList<SearchTarget> targets;
  for (qvChannelData* ch : channels)
    if (ch != nullptr) targets.append(targetOf(ch));
  // With nothing ticked no search is made, and the marks of earlier channels are removed here
  // instead.
  if (targets.isEmpty()) {
    m_pCalendar->clearAllRecordFlag();
    return;
  }
  m_search->searchMonth(targets, m_pCalendar->GetCurrentDate(), m_pOption->getStreamType(), m_nWndCount);
}

// Handles a change to one channel without searching the others again. A ticked channel is searched
// for the month; an unticked one has its days taken out of the search's record.
void Widget_Playback::searchRecFilesByMonth(qvChannelData* ch) {
  if (ch == nullptr) return;
  const SearchTarget target = targetOf(ch);
  if (checkedChannels().contains(ch)) {
    m_search->searchMonthOfChannel(target, m_pCalendar->GetCurrentDate(), m_pOption->getStreamType());
    return;
  }
  const QDate month = m_pCalendar->GetCurrentDate();
  // Only the days that removeChannelDays returns lose their mark. If it returns 3 and 17, those
  // two days of the displayed month are cleared and the other marks stay.
  for (int day : m_search->removeChannelDays(target.key)) m_pCalendar->clearRecordFlag(QDate(month.year(), month.month(), day));
}

void Widget_Playback::devChStateChange(QCheckBox* box) {
  int checked = 0;
  // The count includes the box just changed. With room for 4 windows, a fifth tick gives the
  // notice and no month search.
  for (const QCheckBox* b : m_devChBoxes) checked += b->isChecked() ? 1 : 0;
  if (checked > m_nWndCount) {
    QVNotice::show(QVNoticeType::Information, coreText(SearchTexts::kChannelCount));
    return;
  }
  const int n = m_devChBoxes.indexOf(box);
  if (qvChannelData* ch = getDevLoginChannel(n)) searchRecFilesByMonth(ch);
}

void Widget_Playback::onRowCleared(int window) {
  m_pTimeCtrl->ClearWndRecFile(window);
  if (Widget_Playback_Video* w = windowByIndex(window)) w->showVideoCtrlBar(false);
}

void Widget_Playback::onWindowAssigned(int window, qvChannelData* ch) {
  Widget_Playback_Video* w = windowByIndex(window);
  // An index that matches no window falls back to the first position, so the channel is still
  // shown somewhere if the page has any window.
  if (w == nullptr) w = m_videos.value(0);
  if (w == nullptr) return;
  w->setChannel(ch);
  const QDate* selected = m_pCalendar->getSelectDate();
  const QString day = (selected != nullptr ? *selected : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
  // The options are read again here, not taken from the search request, so a change made in
  // between reaches the window. A start option of 08:00:00 becomes the selected day, a space and
  // 08:00:00.
  w->setStartRecoedInfo(day + QLatin1Char(' ') + m_pOption->getStartTime(), day + QLatin1Char(' ') + m_pOption->getEndTime(),
                        m_pOption->getStreamType(), m_pOption->getRecordType(false));
}

void Widget_Playback::onRecordFound(int window, const _recfile_info_t& entry) { m_pTimeCtrl->AddWndRecTime(window, entry); }

void Widget_Playback::onMonthMarks(const QSet<int>& days) {
  // The set replaces the old marks, so they are cleared first; otherwise days from an earlier
  // result would remain. The set holds only day numbers, which take their year and month from the
  // calendar.
  m_pCalendar->clearAllRecordFlag();
  const QDate month = m_pCalendar->GetCurrentDate();
  for (int day : days) m_pCalendar->setRecordFlag(QDate(month.year(), month.month(), day));
}

void Widget_Playback::onCycleEnded(int mode) {
  StopWaitForDialg();
  ui->m_pBtnSearch->setEnabled(true);
  setControlBtnEnable(getCurVideoWndRecordFiles() > 0);
  // Comes last, so the wait is closed and the buttons are set before the dragged window starts to
  // play.
  if (mode == RecordSearch::Drag) onDragSearchDone();
}

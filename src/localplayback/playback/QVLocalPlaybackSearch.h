// The searches of the local playback page: the month search of every ticked
// channel, whose day bits mark the calendar; the day search, which gives
// channel i of the check list to window i and that window the channel's
// files of the selected day; the search of a channel dropped on one window.
// Every search asks the record index (answers 1047 and 1046, one per
// channel), shows the waiting dialog until its answers and then the
// windows' repair reports are in, and tells what it did not find. Answers
// that no running search awaits (a month shown before, a search replaced)
// are dropped. Main thread.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

#include "widgets/QVBusyDialog.h"

class QVLocalPlaybackWindows;
class QVLocalRecordIndexApi;
class QvCalendar;
class QWidget;
class qvChannelData;

class QVLocalPlaybackSearch : public QObject {
  Q_OBJECT

 public:
  enum class Mode { Idle, Month, Day, Drag };
  enum class Refusal { None, NoMonthMarks, DayNotMarked, Playing, NoChannels };

  // The calendar and windows are the page's; the dialog is centred on the
  // cover widget.
  QVLocalPlaybackSearch(QvCalendar* calendar, QVLocalPlaybackWindows* windows, QWidget* cover,
                        QObject* parent = nullptr);
  ~QVLocalPlaybackSearch() override;

  // The last day of the month of the date (leap Februaries end on the 29th).
  static QDate lastDayOfMonth(const QDate& date);

  // A channel ticked or unticked in the tree.
  void channelTicked(qvChannelData* channel, bool ticked);
  // The calendar shows a month anew: every ticked channel searched again.
  void searchMonth(const QList<qvChannelData*>& checked);
  // The Search button: the checks, then the day search; what refused it.
  Refusal searchDay(const QList<qvChannelData*>& checked);
  // A channel dropped on window w, searched for it alone (no right check).
  bool searchDrag(qvChannelData* channel, int w);
  // Window w has put its files on the time line (reports of windows the
  // search did not give files are not counted).
  void repairFinished(int w);

  Mode mode() const { return m_mode; }
  // The day of the last day or drag search.
  QDate searchedDay() const { return m_day; }
  int expected() const { return m_expected; }
  int received() const { return m_received; }
  QMap<quint64, quint64> monthMarks() const { return m_marks; }
  // Names of the channels the last day search refused, each with a blank.
  QString refusedNames() const { return m_refused; }
  // The waiting dialog of the running search, or null.
  WaitingDialog* waitingDialog() const { return m_busy.dialog(); }

 signals:
  // All answers of a day or drag search are in: the windows put their files
  // on the time line and report with repairFinished().
  void resetTimeCtrlBarRequest();
  // The search of the day or drag is over; window w of a drag search is
  // ready to play (-1 otherwise).
  void daySearchFinished(int dragWindow);
  // Running: the Search button is disabled.
  void searchRunning(bool running);

 protected:
  void customEvent(QEvent* event) override;

 private:
  void askMonth(qvChannelData* channel);
  void monthAnswer(quint64 channelId, quint64 bits);
  void dayAnswer(QEvent* event, quint64 channelId);
  void finishDay();
  void applyMarks();
  void startWaiting();
  void stopWaiting();
  void showRefused();
  QDateTime dayBegin() const;
  QDateTime dayEnd() const;

  QvCalendar* m_calendar;
  QVLocalPlaybackWindows* m_windows;
  QWidget* m_cover;
  QVLocalRecordIndexApi* m_index = nullptr;
  Mode m_mode = Mode::Idle;
  int m_expected = 0;
  int m_received = 0;
  int m_dragWindow = -1;
  QDate m_day;
  QString m_refused;
  QMap<quint64, quint64> m_marks;
  // Channels whose month answer is awaited.
  QSet<quint64> m_monthPending;
  // (channel ID, window) of the day answers awaited, in asking order.
  QList<QPair<quint64, int>> m_dayPending;
  // Windows whose repair report is awaited.
  QSet<int> m_searched;
  bool m_awaitingRepairs = false;
  QVBusyDialog m_busy;
};

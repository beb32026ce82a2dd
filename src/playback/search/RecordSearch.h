// The record search of the playback page: the calendar's month search, the
// day search of the checked channels (the n-th channel to window n) and the
// drag search of one channel onto one window, each run as a search cycle
// that ends when every accepted search has reported its end, at once when
// none was accepted, or at the 90 s time-out.
//
// Every search gets a number that is never handed out again; the device
// object carries it back as the reply's context and the reply is looked up
// in the running cycle's table by it, so a reply that comes after its cycle
// ended finds nothing and is dropped. A search's end counts once, however
// many end markers its batches bring. Day searches stay open after their
// cycle, because a download by file names its file by the index the search
// gave it, until the channel is searched again, its window is cleared or
// closed, or its device logs out; month searches end with their cycle.
//
// The object is the receiver of the replies (events 1004 and 1005) and
// tells its owner what to do through signals. Main thread.
#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>
#include <map>
#include <memory>

#include "playback/timer/PlaybackTimer.h"
#include "playback/records/_recfile_info_t.h"
#include "playback/search/NoAuthorityChannels.h"
#include "playback/search/RecordFileClip.h"
#include "wrapper/qt/DevSessionHandle.h"

class QDevDataEvent;
class qvChannelData;

// One channel to search: its device object (null when it has none), its
// channel number on that device, and the key that finds its month days
// again (the channel node's ID, or the channel number in device login).
struct SearchTarget {
  devBase* device = nullptr;
  quint32 channel = 0;
  qint64 key = 0;
  qvChannelData* node = nullptr;  // the owner's channel object, handed back in signals
};

// What a day search asks for.
struct DaySearchRequest {
  SearchSpan span;
  quint64 recordType = 0xFFFFFFFFull;
  QString streamType;
};

// The state of the page a day search checks before it starts.
struct DaySearchConditions {
  bool monthHasRecord = true;  // some day of the shown month carries a mark
  int windowCount = 16;
  bool syncPlay = false;
  bool windowPlaying = false;
};

class RecordSearch : public QObject {
  Q_OBJECT

 public:
  enum Mode { Idle = -1, Month = 0, Day = 1, Drag = 2 };
  static constexpr int kTimeoutMs = 90000;

  // timer: the time-out's timer (null: a Qt timer).
  explicit RecordSearch(std::unique_ptr<PlaybackTimer> timer = nullptr, QObject* parent = nullptr);
  ~RecordSearch() override;

  // The day search of the checked channels. False when it was refused (a
  // notice says why) or ended at once; true while its wait runs.
  bool searchDay(const QList<SearchTarget>& channels, const DaySearchRequest& request,
                 const DaySearchConditions& conditions);
  // The drag search of one channel for one window: the window's row is
  // emptied first. True while its wait runs; false when the device refused.
  bool searchDrag(const SearchTarget& channel, int window, const DaySearchRequest& request, int windowCount);
  // The calendar's month search of the checked channels: the marks are
  // cleared and set anew when the cycle ends. True while its wait runs.
  bool searchMonth(const QList<SearchTarget>& channels, const QDate& month, const QString& streamType,
                   int windowCount);
  // A newly checked channel's month search, without a wait: its days are
  // marked when it ends. Joins a running month cycle.
  bool searchMonthOfChannel(const SearchTarget& channel, const QDate& month, const QString& streamType);
  // An unchecked channel's days leave the list; the result are the days no
  // other channel reported, whose marks go.
  QList<int> removeChannelDays(qint64 key);
  // Only the days of the channels with these keys stay (the others left the
  // check list without a search of their own, as a device logout does).
  void keepChannelDays(const QSet<qint64>& keys);

  // The window's channel is gone: its day search stops.
  void windowClosed(int window);
  // The device logged out, which ended its searches: they are forgotten and
  // those of the running cycle count as ended.
  void deviceLoggedOut(devBase* device);
  // Ends the running cycle without notices and stops every search.
  void stopAll();
  // The wait lasted too long: searches of windows without files stop, the
  // cycle ends with what came.
  void searchTimeOut();

  Mode mode() const { return m_mode; }
  bool isRunning() const { return m_mode != Idle; }
  bool isTimerActive() const;
  // Records kept for the window in its last search.
  int recordCount(int window) const;
  // The days of the month with recordings of the checked channels.
  QSet<int> markedDays() const;
  bool hasOpenDaySearch(int window) const;
  // Searches of the running cycle that have not ended.
  int pendingSearches() const;

 signals:
  // A cycle waits for its searches: the page shows its wait dialog.
  void waitStarted();
  // The cycle ended (mode, windows with files, accepted searches): the page
  // closes its wait dialog and enables its buttons.
  void cycleEnded(int mode, int found, int searched);
  // The window's row is emptied and the window loses its channel.
  void rowCleared(int window);
  // The window is given the channel (a day or drag search for it starts).
  void windowAssigned(int window, const SearchTarget& channel);
  // One kept, clipped file for the window's row.
  void recordFound(int window, const _recfile_info_t& entry);
  // The calendar's marks: exactly these days of the shown month.
  void monthMarksChanged(const QSet<int>& days);
  void notice(const QString& text);

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Entry {
    Mode kind = Day;
    int window = -1;  // day and drag searches
    SearchTarget target;
    DevSessionHandle handle;  // month searches; day searches keep theirs in m_daySearches
    bool ended = false;
  };
  struct DaySearch {
    SearchTarget target;
    DevSessionHandle handle;
  };
  struct MonthDay {
    qint64 key;
    int day;
  };

  void beginCycle(Mode mode);
  // Ends the running cycle; notices only when evaluate is set.
  void finishCycle(bool evaluate);
  void endSearch(Entry& entry);
  bool issueDaySearch(const SearchTarget& channel, int window, const DaySearchRequest& request);
  bool issueMonthSearch(const SearchTarget& channel, const QDate& month, const QString& streamType);
  void stopDaySearchesOf(const SearchTarget& channel);
  void onDayReply(Entry& entry, const QDevDataEvent& event);
  void onMonthReply(Entry& entry, const QDevDataEvent& event);
  void startWait();

  std::unique_ptr<PlaybackTimer> m_timer;
  Mode m_mode = Idle;
  bool m_waiting = false;
  bool m_cycleHadMonth = false;
  int m_windowCount = 16;
  SearchSpan m_span;
  std::map<quint64, Entry> m_entries;        // the running cycle's searches by number
  std::map<int, DaySearch> m_daySearches;    // open day searches by window
  QVector<int> m_recordCounts;               // kept files by window
  QList<MonthDay> m_monthDays;
  NoAuthorityChannels m_noAuthority;
};

// The record search against the simulator through a real device object: the
// month search marks exactly the days the device recorded on, and a day
// search of channels 1 to 4 fills rows 0 to 3 with the device's recordings.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/sim/SimDevice.h"
#include "devsim/DevSimServer.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/search/RecordSearch.h"
#include "sdk/play/QVPlay.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {

using pbtest::dateTimeText;

constexpr int kWaitMs = 30000;

// Four channels record the same schedule on three days of June 2024; one
// more recording of channel 2 starts before midnight of the 10th and runs
// into the 11th.
const char* const kSimConfig =
    "[device]\nname = SearchSim\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[records]\n"
    "days = 2024-06-03,2024-06-10,2024-06-21\n"
    "schedule = 08:00:00+600/1,12:30:00+900/1\n"
    "recording = 2 2024-06-10 23:55:00 600 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

class RecordSearchE2E : public pbtest::PlaybackTest {
 protected:
  void SetUp() override {
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 120000);
    ASSERT_TRUE(sim);
    ASSERT_TRUE(qvtest::loginToSim(*sim, rec, &loginTag, &dev));
    search = std::make_unique<RecordSearch>();
    QObject::connect(search.get(), &RecordSearch::recordFound,
                     [this](int w, const _recfile_info_t& r) { rows[w].push_back(r); });
    QObject::connect(search.get(), &RecordSearch::notice, [this](const QString& t) { notices << t; });
  }
  void TearDown() override {
    search.reset();
    devBase::destroyDev(&dev);
    rec.Drain();
    pbtest::PlaybackTest::TearDown();
  }
  QList<SearchTarget> channels() {
    QList<SearchTarget> out;
    for (quint32 ch = 0; ch < 4; ++ch) out << SearchTarget{dev, ch, qint64(ch), nullptr};
    return out;
  }
  // The simulator's recordings of the channel that touch the day, clipped
  // to it, as "begin - end" texts.
  std::vector<std::string> expected(uint32_t channel, const QDate& day) {
    const qint64 dayBegin = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 dayEnd = dayBegin + 86399;  // 23:59:59, the span's end
    std::vector<std::string> out;
    for (const devsim::Recording& r : sim->Recordings()) {
      if (r.channel != channel) continue;
      const qint64 b = std::max<qint64>(r.beginS, dayBegin);
      const qint64 e = std::min<qint64>(r.EndS(), dayEnd);
      if (b >= e) continue;
      const auto t = [](qint64 s) {
        return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
      };
      out.push_back(t(b) + " - " + t(e));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> row(int w) {
    std::vector<std::string> out;
    for (const _recfile_info_t& r : rows[w])
      out.push_back((dateTimeText(r.detail.begin) + " - " + dateTimeText(r.detail.end)).toStdString());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* dev = nullptr;
  std::unique_ptr<RecordSearch> search;
  std::map<int, std::vector<_recfile_info_t>> rows;
  QStringList notices;
};

TEST_F(RecordSearchE2E, MonthSearchMarksExactlyTheRecordingDays) {
  QSet<int> marks;
  QObject::connect(search.get(), &RecordSearch::monthMarksChanged, [&](const QSet<int>& d) { marks = d; });
  ASSERT_TRUE(search->searchMonth(channels(), QDate(2024, 6, 1), QStringLiteral("main stream"), 16));
  ASSERT_TRUE(qvtest::waitUntil([&] { return !search->isRunning(); }, kWaitMs));
  // Days with a recording of any of the channels, as the simulator lists them.
  QSet<int> days;
  for (const devsim::Recording& r : sim->Recordings()) {
    const QDate begin = QDateTime::fromSecsSinceEpoch(r.beginS, Qt::UTC).date();
    const QDate end = QDateTime::fromSecsSinceEpoch(r.EndS() - 1, Qt::UTC).date();
    for (QDate d = begin; d <= end; d = d.addDays(1))
      if (d.month() == 6 && d.year() == 2024) days.insert(d.day());
  }
  EXPECT_EQ(marks, days);
  EXPECT_TRUE(marks.contains(3) && marks.contains(10) && marks.contains(21));
  EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('|')).toStdString();
}

TEST_F(RecordSearchE2E, DaySearchOfFourChannelsFillsRowsZeroToThree) {
  for (const QDate& day : {QDate(2024, 6, 10), QDate(2024, 6, 11)}) {
    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
    rows.clear();
    notices.clear();
    const DaySearchRequest request{SearchSpan{day, QTime(0, 0), QTime(23, 59, 59)}, 0xFFFFFFFFull,
                                   QStringLiteral("main stream")};
    const bool waiting = search->searchDay(channels(), request, {});
    if (waiting) {
      ASSERT_TRUE(qvtest::waitUntil([&] { return !search->isRunning(); }, kWaitMs));
    }
    for (int w = 0; w < 4; ++w) {
      SCOPED_TRACE(w);
      EXPECT_EQ(row(w), expected(uint32_t(w), day));
    }
    EXPECT_TRUE(rows.count(4) == 0);
    // The 11th has only the recording of channel 2 that ran past midnight.
    if (day.day() == 11) {
      EXPECT_EQ(row(2).size(), 1u);
      EXPECT_EQ(notices, QStringList{QStringLiteral("T156")});
    } else {
      EXPECT_EQ(row(2).size(), 3u);
      EXPECT_TRUE(notices.isEmpty());
    }
    // Their indexes stay valid for downloads: the searches are still open.
    for (int w = 0; w < 4; ++w) {
      if (!rows[w].empty()) {
        EXPECT_TRUE(search->hasOpenDaySearch(w));
      }
    }
  }
}

}  // namespace

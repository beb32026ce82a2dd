// Record search against the simulator: month outlines and day details give
// exactly the simulator's catalogue (days without recordings, recordings
// across midnight, record types, both item forms, per item and as arrays),
// refusals for lack of rights, and the calls that send nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "RecordTestUtil.h"
#include "sdk/net/conn/DevConnection.h"

using namespace qvnet;

using namespace recordtest;

namespace {

constexpr uint32_t kAllTypes = 0xFFFFFFFFu;

// What the callbacks of one search received.
struct Found {
  // Guards the fields below, which the callbacks write while the test thread waits. Tests read the
  // results without it only after Wait has returned or a synchronous call has finished.
  std::mutex lock;
  std::condition_variable cond;
  std::vector<std::vector<uint8_t>> items;  // per item, or the array cut at its stride
  int endMarks = 0;
  int arrays = 0;
  int noRight = 0;
  bool done = false;

  // The first four bytes of an item hold its size, so the whole item can be copied whatever its
  // form. A null item is the end mark: it adds nothing to the items and completes the search.
  static void OnItem(const void* item, void* user) {
    auto* f = static_cast<Found*>(user);
    std::lock_guard<std::mutex> l(f->lock);
    if (item == nullptr) {
      ++f->endMarks;
      f->done = true;
    } else {
      uint32_t size;
      std::memcpy(&size, item, 4);
      const auto* p = static_cast<const uint8_t*>(item);
      f->items.emplace_back(p, p + size);
    }
    f->cond.notify_all();
  }
  // One call carries the whole result, so it completes the search even when the pointer is null or
  // the count is zero. An empty result therefore still counts in arrays.
  static void OnArray(const void* items, uint32_t count, void* user) {
    auto* f = static_cast<Found*>(user);
    std::lock_guard<std::mutex> l(f->lock);
    ++f->arrays;
    const auto* p = static_cast<const uint8_t*>(items);
    for (uint32_t i = 0; p != nullptr && i < count; ++i) {
      uint32_t stride;
      std::memcpy(&stride, p, 4);  // the device's stride is every item's size field
      // With a stride of 28, item 1 is bytes 28 up to 56. The stride is read from the first item
      // each time, so items of differing sizes would be cut wrongly.
      f->items.emplace_back(p + i * stride, p + (i + 1) * stride);
    }
    f->done = true;
    f->cond.notify_all();
  }
  // Counts the refusal but neither sets done nor wakes the waiter. The item or array callback that
  // follows ends the wait, so a test that checks noRight after Wait also relies on the status
  // coming first.
  static void OnStatus(const QueryStatusCallbackInfo* info, void* user) {
    auto* f = static_cast<Found*>(user);
    std::lock_guard<std::mutex> l(f->lock);
    if (info->noRight != 0) ++f->noRight;
  }
  // The condition is checked under the lock before sleeping, so a search that finished earlier
  // returns at once. Nothing resets done, so each asynchronous search that is waited for needs a
  // fresh Found. The result is false on time-out.
  bool Wait() {
    std::unique_lock<std::mutex> l(lock);
    return cond.wait_for(l, std::chrono::milliseconds(kWaitMs), [&] { return done; });
  }
};

// The date follows the four-byte size field: the month is byte 6 and the day is byte 7.
uint8_t DayOf(const std::vector<uint8_t>& outlineItem) { return outlineItem[4 + 3]; }

// The days of a month on which one of the channels has a recording of the
// types, from the simulator's catalogue.
std::set<int> CatalogueDays(const std::vector<devsim::Recording>& all, std::set<uint32_t> channels, int year,
                            int month, uint32_t types) {
  std::set<int> days;
  for (int d = 1; d <= 31; ++d) {
    const int64_t from = Utc(year, month, d);
    // A day number past the month's end comes back as a date of another month, which ends the loop
    // for the shorter months.
    if (Dt(from).month != month) break;
    // The day is half-open, from midnight up to the next midnight. A recording from 23:50 to 00:10
    // counts for both days, while one that ends exactly at midnight does not count for the day
    // then beginning.
    for (const devsim::Recording& r : all)
      if (channels.count(r.channel) && r.beginS < from + 86400 && r.EndS() > from && devsim::RecordTypeMatches(r.type, types))
        days.insert(d);
  }
  return days;
}

// The request keeps the address of found, so found has to outlive the search. Just one of the two
// result callbacks is set, and that choice selects the form of delivery.
QVNetRecordMonthReq MonthReq(std::set<uint32_t> channels, int year, int month, Found& found, bool array = false,
                             uint32_t types = kAllTypes) {
  QVNetRecordMonthReq req{};
  // One bit per channel in 32-bit words: channel 1 is bit 1 of word 0, and channel 33 would be bit
  // 1 of word 1.
  for (uint32_t c : channels) req.channelMask[c / 32] |= 1u << (c % 32);
  req.recordType = types;
  req.begin = Dt(Utc(year, month, 1));
  // The end is inclusive, one second before the next month: for May it is May 31, 23:59:59.
  req.end = Dt(Utc(year, month + 1, 1) - 1);
  if (array)
    req.arrayCallback = &Found::OnArray;
  else
    req.itemCallback = &Found::OnItem;
  req.user = &found;
  req.statusCallback = &Found::OnStatus;
  return req;
}

QVNetRecordDayReq DayReq(uint32_t channel, int64_t from, int64_t to, uint32_t kind, Found& found) {
  QVNetRecordDayReq req{};
  req.channel = channel;
  req.recordType = kAllTypes;
  req.begin = Dt(from);
  req.end = Dt(to);
  req.searchKind = kind;
  // A kind other than the two array forms gets the item callback, and so does the unknown kind 5
  // used further down. That request is thus refused for its kind and not for a missing callback.
  if (kind == QVNetRecordDayArray28 || kind == QVNetRecordDayArray48)
    req.arrayCallback = &Found::OnArray;
  else
    req.itemCallback = &Found::OnItem;
  req.user = &found;
  req.statusCallback = &Found::OnStatus;
  return req;
}

class RecordSearchE2E : public RecordSimTest {
 protected:
  void SetUp() override { StartRecordSim(); }
  // The bytes of the recording's main-stream frames, as the detail items give its size.
  uint32_t BytesOf(const devsim::Recording& r) {
    uint32_t bytes = 0;
    for (const auto& f : sim->RecordedFrames(r.channel, 0, Us(r.beginS), Us(r.EndS()))) bytes += f.size();
    return bytes;
  }
};

}  // namespace

TEST_F(RecordSearchE2E, MonthOutlineGivesTheDaysOfTheCatalogue) {
  struct Case {
    std::set<uint32_t> channels;
    int month;
    uint32_t types;
    bool array;
  };
  const Case cases[] = {
      {{0}, 5, kAllTypes, false},    {{1}, 5, kAllTypes, true},  {{0, 1}, 5, kAllTypes, false},
      {{1}, 5, 8, true},             {{0}, 5, 2, false},         {{0, 1}, 6, kAllTypes, false},
  };
  const std::vector<devsim::Recording> all = sim->Recordings();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "channels " << c.channels.size() << " month " << c.month << " types "
                                    << c.types);
    Found found;
    const QVNetRecordMonthReq req = MonthReq(c.channels, 2024, c.month, found, c.array, c.types);
    ASSERT_NE(QVNetAsyncQueryRecordFileByMonth(conn->Handle(), &req), 0u);
    ASSERT_TRUE(found.Wait());
    std::set<int> days;
    for (const auto& item : found.items) {
      // Has to stop the test on a mismatch, because bytes 6 and 7 are read next.
      ASSERT_EQ(item.size(), 12u);
      EXPECT_EQ(item[6], c.month);
      days.insert(DayOf(item));
    }
    // The set drops repeats, so equal sizes show that no day was reported twice, even where two
    // channels both recorded on it.
    EXPECT_EQ(found.items.size(), days.size());
    EXPECT_EQ(days, CatalogueDays(all, c.channels, 2024, c.month, c.types));
    EXPECT_EQ(c.array ? found.arrays : found.endMarks, 1);
  }
  // The catalogue itself: May 3 and 5 have only the recordings that began
  // the evening before; June has none.
  EXPECT_EQ(CatalogueDays(all, {0}, 2024, 5, kAllTypes), (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(CatalogueDays(all, {1}, 2024, 5, kAllTypes), (std::set<int>{1, 2, 3, 4, 5, 7}));

  // There is no Wait here: the synchronous call must have run its callbacks by the time it
  // returns. The six items are the six days listed above for channel 1.
  Found sync;
  const QVNetRecordMonthReq req = MonthReq({1}, 2024, 5, sync);
  EXPECT_EQ(QVNetSyncQueryRecordFileByMonth(conn->Handle(), &req), 1);
  EXPECT_EQ(sync.items.size(), 6u);
  EXPECT_EQ(sync.endMarks, 1);
}

TEST_F(RecordSearchE2E, DayDetailGivesTheRecordingsOfTheSpanInEitherForm) {
  struct Case {
    uint32_t channel;
    int64_t from, to;
    uint32_t kind;
  };
  const Case cases[] = {
      {0, Utc(2024, 5, 1), Utc(2024, 5, 1, 23, 59, 59), QVNetRecordDayArray28},
      {0, Utc(2024, 5, 1), Utc(2024, 5, 1, 23, 59, 59), QVNetRecordDayItems48},
      {0, Utc(2024, 5, 3), Utc(2024, 5, 3, 23, 59, 59), QVNetRecordDayArray48},  // only the one from May 2
      {1, Utc(2024, 5, 5), Utc(2024, 5, 5, 23, 59, 59), QVNetRecordDayItems28},
      {0, Utc(2024, 5, 6), Utc(2024, 5, 6, 23, 59, 59), QVNetRecordDayArray28},  // a day without recordings
      {0, Utc(2024, 5, 6), Utc(2024, 5, 6, 23, 59, 59), QVNetRecordDayItems28},
      {0, Utc(2024, 5, 2, 8, 0, 2), Utc(2024, 5, 2, 8, 0, 11), QVNetRecordDayItems28},  // touches two
  };
  const std::vector<devsim::Recording> all = sim->Recordings();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel << " from " << c.from << " kind " << c.kind);
    std::vector<const devsim::Recording*> want;
    // The span's last second is included, hence <= for the begin, while a recording that ends
    // exactly at the span's start is left out. The list keeps the catalogue's order, and the items
    // are compared with it index by index.
    for (const devsim::Recording& r : all)
      if (r.channel == c.channel && r.beginS <= c.to && r.EndS() > c.from) want.push_back(&r);
    Found found;
    const QVNetRecordDayReq req = DayReq(c.channel, c.from, c.to, c.kind, found);
    ASSERT_NE(QVNetAsyncQueryRecordFileByDay(conn->Handle(), &req), 0u);
    ASSERT_TRUE(found.Wait());
    const bool longForm = c.kind == QVNetRecordDayItems48 || c.kind == QVNetRecordDayArray48;
    ASSERT_EQ(found.items.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const std::vector<uint8_t>& item = found.items[i];
      ASSERT_EQ(item.size(), longForm ? 48u : 28u);
      RecordDetailRsp rsp;
      // Both forms are read through the same struct, so the fields checked here must lie at the
      // same offsets in the 48-byte item as in the 28-byte one.
      std::memcpy(&rsp, item.data(), sizeof rsp);
      // The times expected are the recording's own and are not clipped to the span: the search of
      // May 3 must return an item that begins on May 2.
      const DateTime begin = Dt(want[i]->beginS), end = Dt(want[i]->EndS());
      EXPECT_EQ(std::memcmp(&rsp.begin, &begin, sizeof(DateTime)), 0);
      EXPECT_EQ(std::memcmp(&rsp.end, &end, sizeof(DateTime)), 0);
      EXPECT_EQ(rsp.recordType, want[i]->type);
      EXPECT_EQ(rsp.fileSize, BytesOf(*want[i]));
    }
  }
  // The older record-based search: 28-byte items of a day, one by one.
  Found older;
  QVNetQueryRecordReq q{};
  q.searchType = 101;
  q.body.channel = 0;
  q.body.begin = Dt(Utc(2024, 5, 2));
  q.body.end = Dt(Utc(2024, 5, 2, 23, 59, 59));
  q.body.recordType = 2;
  q.detailCallback = &Found::OnItem;
  q.user = &older;
  q.streamType = 1;
  EXPECT_EQ(QVNetQueryRecordEx(conn->Handle(), &q), 1);
  ASSERT_EQ(older.items.size(), 1u);  // the motion recording only
  EXPECT_EQ(older.endMarks, 1);
  // Ex: the stream type went into the body at 56.
  const auto sent = Logged(*sim, 111, 101);
  ASSERT_FALSE(sent.empty());
  ASSERT_EQ(sent.back().body.size(), 136u);
  EXPECT_EQ(sent.back().body[56], 1);
}

TEST_F(RecordSearchE2E, RefusalForLackOfRightsReachesEveryKindOfCaller) {
  Connection viewer(*sim, "viewer", "view2");
  ASSERT_TRUE(viewer.LoggedIn(kWaitMs));
  // Asynchronous month search of channel 1: the status callback, then the
  // array callback with nothing.
  Found month;
  const QVNetRecordMonthReq req = MonthReq({1}, 2024, 5, month, true);
  ASSERT_NE(QVNetAsyncQueryRecordFileByMonth(viewer.Handle(), &req), 0u);
  // That the wait ends at all is part of the test: a refusal has to complete the search like a
  // result does.
  ASSERT_TRUE(month.Wait());
  EXPECT_EQ(month.noRight, 1);
  EXPECT_EQ(month.arrays, 1);
  EXPECT_TRUE(month.items.empty());
  // Per item: status, then the end mark only.
  Found day;
  const QVNetRecordDayReq dayReq = DayReq(1, Utc(2024, 5, 1), Utc(2024, 5, 1, 23, 59, 59), QVNetRecordDayItems28, day);
  ASSERT_NE(QVNetAsyncQueryRecordFileByDay(viewer.Handle(), &dayReq), 0u);
  ASSERT_TRUE(day.Wait());
  EXPECT_EQ(day.noRight, 1);
  EXPECT_EQ(day.endMarks, 1);
  // Synchronous: 2, except the newer record call, which gives 0.
  Found sync;
  // dayReq still points at day, so this call reports there and not to sync. The counts of day are
  // checked before it for that reason.
  EXPECT_EQ(QVNetSyncQueryRecordFileByDay(viewer.Handle(), &dayReq), 2);
  QVNetQueryRecordReq q{};
  q.searchType = 101;
  q.body.channel = 1;
  q.body.begin = dayReq.begin;
  q.body.end = dayReq.end;
  q.detailCallback = &Found::OnItem;
  q.user = &sync;
  EXPECT_EQ(QVNetQueryRecord(viewer.Handle(), &q), 2);
  EXPECT_EQ(QVNetNewQueryRecordEx(viewer.Handle(), &q), 0);
  EXPECT_TRUE(sync.items.empty());
  // Channel 0 is the viewer's.
  q.body.channel = 0;
  // Only the channel differs from the refused query, so the right to that channel decides the
  // outcome. Since sync was empty until now, the three items all come from this call.
  EXPECT_EQ(QVNetQueryRecord(viewer.Handle(), &q), 1);
  EXPECT_EQ(sync.items.size(), 3u);
}

TEST_F(RecordSearchE2E, CallsThatSendNothingAndAStoppedSearch) {
  // Baseline for the count at the end, which may be higher by one only. That one is the unanswered
  // search, so each refused call before it must have sent nothing.
  const size_t before = Logged(*sim, 111).size() + Logged(*sim, 112).size();
  Found found;
  QVNetRecordDayReq bad = DayReq(0, Utc(2024, 5, 1), Utc(2024, 5, 2), 5, found);
  EXPECT_EQ(QVNetAsyncQueryRecordFileByDay(conn->Handle(), &bad), 0u);
  bad.searchKind = QVNetRecordDayArray28;
  EXPECT_EQ(QVNetSyncQueryRecordFileByDay(conn->Handle(), &bad), 0);  // arrays only asynchronously
  QVNetRecordMonthReq noCallback = MonthReq({0}, 2024, 5, found);
  noCallback.itemCallback = nullptr;
  EXPECT_EQ(QVNetAsyncQueryRecordFileByMonth(conn->Handle(), &noCallback), 0u);
  EXPECT_EQ(QVNetAsyncQueryRecordFileByMonth(nullptr, &noCallback), 0u);
  EXPECT_EQ(QVNetAsyncQueryRecordFileByDay(conn->Handle(), nullptr), 0u);
  QVNetQueryRecordReq q{};
  q.searchType = 103;
  q.user = &found;
  EXPECT_EQ(QVNetQueryRecord(conn->Handle(), &q), 0);

  // A search the device never answers stays registered until stopped, and
  // its callbacks never run.
  ASSERT_EQ(sim->Command("ignore 111"), "ok");
  const QVNetRecordDayReq day = DayReq(0, Utc(2024, 5, 1), Utc(2024, 5, 1, 23, 59, 59), QVNetRecordDayItems28, found);
  const uint32_t id = QVNetAsyncQueryRecordFileByDay(conn->Handle(), &day);
  ASSERT_NE(id, 0u);
  // The request must have reached the simulator before the stop, or the final message count would
  // depend on timing.
  ASSERT_TRUE(WaitLogged(*sim, 111, 101, 1, kWaitMs));
  DevConnection* connection = DevConnectionFromHandle(conn->Handle());
  EXPECT_EQ(connection->PendingAsyncRequests(), 1u);
  // 0 is what a refused start returns, so stopping it must leave the pending search registered.
  QVNetAsyncQueryRecordFileStop(conn->Handle(), 0);  // nothing
  EXPECT_EQ(connection->PendingAsyncRequests(), 1u);
  QVNetAsyncQueryRecordFileStop(conn->Handle(), id);
  EXPECT_EQ(connection->PendingAsyncRequests(), 0u);
  EXPECT_EQ(Logged(*sim, 111).size() + Logged(*sim, 112).size(), before + 1);
  // The requests above that carry a user pointer all share found, so a zero count also covers the
  // refused calls.
  std::lock_guard<std::mutex> l(found.lock);
  EXPECT_EQ(found.endMarks, 0);
}

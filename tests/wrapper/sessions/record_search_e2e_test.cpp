// Record searches through the device object against the simulator: month
// and day searches list exactly the device's catalogue as JSON texts, with
// process-wide indexes and an end mark; refusals for lack of rights; month
// requests naming a month or a channel that does not exist are refused
// before anything is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "sdk/base/ByteOrder.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/search_record.h"

using namespace sessiontest;

namespace {

constexpr uint16_t kMsgTypeSearch = 111;
constexpr uint16_t kOutline = 102;

Json::Value ParsedStatus(const char* status) {
  Json::Value v;
  v["status"] = status;
  return v;
}

// Expected results are worked out from the simulator's own catalogue and frames rather than
// written down, and its message log shows what really reached the device.
class RecordSearchSession : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(); }

  // Days of May 2024 on which one of `channels` has a recording.
  std::vector<int> CatalogueDays(const std::set<uint32_t>& channels) const {
    // The set removes days shared by several recordings or channels and yields them in ascending
    // order, which the search must match as well.
    std::set<int> days;
    const int64_t may = Utc(2024, 5, 1), june = Utc(2024, 6, 1);
    for (const devsim::Recording& r : sim->Recordings()) {
      if (channels.count(r.channel) == 0) continue;
      // A recording counts for every day it overlaps: one from 23:00 on the 1st to 01:00 on the
      // 2nd gives 1 and 2. Its end is exclusive, so ending exactly at midnight does not add the
      // next day. For 20 May the number is 19 * 86400 / 86400 + 1 = 20.
      for (int64_t day = may; day < june; day += 86400)
        if (r.beginS < day + 86400 && r.EndS() > day) days.insert(static_cast<int>((day - may) / 86400) + 1);
    }
    return {days.begin(), days.end()};
  }

  // The texts up to the end mark, which must come; a failure when not.
  std::vector<Json::Value> UntilEnd(const TextLog& log) {
    const int end = log.WaitForNull(kWaitMs);
    EXPECT_GE(end, 0);
    std::vector<Json::Value> texts = log.Texts();
    // `end` is the position of the null text, so with three files before it three texts remain. On
    // a timeout it is negative; the failure is already recorded and all texts are kept.
    texts.resize(end < 0 ? texts.size() : static_cast<size_t>(end));
    return texts;
  }

  // Channel bits 0-31 of the outline searches the device received.
  std::vector<uint32_t> OutlineChannelWords() const {
    // The first four bytes of the body are read as a little-endian word in which bit n stands for
    // channel n. Shorter bodies are passed over, as reading them would run past their end.
    std::vector<uint32_t> words;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == kMsgTypeSearch && e.head.MsgSubType == kOutline && e.body.size() >= 4)
        words.push_back(LeU32(e.body.data()));
    return words;
  }
};

}  // namespace

TEST_F(RecordSearchSession, MonthSearchListsTheDaysOfTheCatalogue) {
  struct Case {
    const char* channel;
    std::set<uint32_t> channels;
  };
  // Both "all" and an empty text mean all four channels; single channels are listed with blanks
  // between them.
  const Case cases[] = {{"all", {0, 1, 2, 3}}, {"", {0, 1, 2, 3}}, {"0", {0}}, {"2", {2}}, {"1 2", {1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    TextLog& log = NewLog();
    Json::Value request;
    request["time"] = "2024-05";
    request["channel"] = c.channel;
    request["record type"] = 0xFFFFFFFFu;
    base_instance* search =
        device.search_record_by_month(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &log);
    ASSERT_NE(search, nullptr);
    std::vector<int> days;
    // A text without "day" would read as 0, which is no day of the catalogue, so it fails the
    // comparison too.
    for (const Json::Value& v : UntilEnd(log)) days.push_back(v["day"].asInt());
    EXPECT_EQ(days, CatalogueDays(c.channels));
    EXPECT_TRUE(log.AllParsed());
    EXPECT_EQ(device.stop_search_record(search), 0);
  }
  // The 2024-05-20 recording of channel 2 makes the lists differ.
  EXPECT_NE(CatalogueDays({0}), CatalogueDays({2}));
}

TEST_F(RecordSearchSession, MonthRequestsForMonthsOrChannelsThatDoNotExistAreRefused) {
  wraptest::LogCapture lines;
  struct Case {
    const char* time;
    const char* channel;
    bool started;
  };
  // The simulator's channels are 0 to 3, so 4 is the first that does not exist. In "0 300" the
  // valid channel does not save the request: one bad entry refuses it all.
  const Case cases[] = {{"2024-13", "all", false}, {"2024-0", "all", false},    {"2024", "all", false},
                        {"2024-05", "4", false},   {"2024-05", "0 300", false}, {"2024-05", "-1", false},
                        {"2024-12", "3", true},    {"2024-02", "1 3", true},    {"2024-02", "1  3", true}};
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.time) + " / " + c.channel);
    TextLog& log = NewLog();
    Json::Value request;
    request["time"] = c.time;
    request["channel"] = c.channel;
    base_instance* search =
        device.search_record_by_month(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &log);
    EXPECT_EQ(search != nullptr, c.started);
    if (search == nullptr) continue;
    // Counts the accepted requests, so that the wait below knows how many messages to expect.
    ++sent;
    EXPECT_GE(log.WaitForNull(kWaitMs), 0);
    device.stop_search_record(search);
  }
  // Only the accepted requests reached the device, each with its channels;
  // two blanks read an empty piece, channel 0.
  ASSERT_TRUE(qvnettest::WaitUntil([&] { return OutlineChannelWords().size() >= sent; }, kWaitMs));
  // Bit 3 gives 0x8 and bits 1 and 3 give 0xA; the empty piece adds bit 0, hence 0xB. Comparing
  // the whole list also shows that no refused request was sent.
  EXPECT_EQ(OutlineChannelWords(), (std::vector<uint32_t>{0x8, 0xA, 0xB}));
  const std::vector<std::string> log = lines.Lines();
  EXPECT_EQ(std::count_if(
                log.begin(), log.end(),
                [](const std::string& l) { return l.find("<search_record_month start> error:") != std::string::npos; }),
            6);
}

TEST_F(RecordSearchSession, DaySearchListsTheFilesOfTheCatalogueAndKeepsThem) {
  struct Case {
    bool detailInfo;
    const char* streamName;
    uint8_t streamType;
    uint32_t channel;
  };
  // The last name differs from "sub stream" only in its capital letter and is expected to search
  // stream 0, so the case of the name matters.
  const Case cases[] = {{false, "main stream", 0, 0}, {true, "sub stream", 1, 3}, {true, "Sub stream", 0, 1}};
  // The end is the last second of the day and is itself included, which is why the filter below
  // uses <= for a recording's begin but a strict > for its exclusive end.
  const int64_t dayBegin = Utc(2024, 5, 1), dayEnd = Utc(2024, 5, 1, 23, 59, 59);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streamName);
    TextLog& log = NewLog();
    Json::Value request;
    request["channel"] = c.channel;
    request["begin time"] = TimeText(dayBegin);
    request["end time"] = TimeText(dayEnd);
    request["stream type"] = c.streamName;
    request["detail info"] = c.detailInfo;
    base_instance* search = device.search_record_by_day(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &log);
    ASSERT_NE(search, nullptr);
    const std::vector<Json::Value> files = UntilEnd(log);
    std::vector<devsim::Recording> want;
    for (const devsim::Recording& r : sim->Recordings())
      if (r.channel == c.channel && r.beginS <= dayEnd && r.EndS() > dayBegin) want.push_back(r);
    ASSERT_EQ(files.size(), want.size());
    // Guards against an empty catalogue, with which the loop below would check nothing.
    ASSERT_EQ(want.size(), 3u);
    for (size_t i = 0; i < want.size(); ++i) {
      const devsim::Recording& r = want[i];
      // The expected size is the sum of the recording's frames in the stream of this case, so it
      // also checks that the stream type was passed on.
      uint64_t bytes = 0;
      for (const auto& f : sim->RecordedFrames(c.channel, c.streamType, r.BeginUs(), r.EndUs())) bytes += f.size();
      EXPECT_EQ(files[i]["time"].asString(), TimeText(r.beginS) + " - " + TimeText(r.EndS()));
      EXPECT_EQ(files[i]["type"].asUInt(), r.type);
      EXPECT_EQ(files[i]["size"].asUInt64(), bytes);
      // Indexes are consecutive within a reply (and unique in the process).
      if (i > 0) {
        EXPECT_EQ(files[i]["index"].asInt(), files[i - 1]["index"].asInt() + 1);
      }
      // The file is kept under its index, in the form asked for.
      FoundRecordFile found;
      FoundNewRecordFile foundNew;
      const int32_t index = files[i]["index"].asInt();
      // Only the getter of the requested form knows the index: with "detail info" the new record
      // is filled and the old getter returns false, without it the other way round.
      EXPECT_EQ(search->get_record_detail(index, found), !c.detailInfo);
      EXPECT_EQ(search->get_new_record_detail(index, foundNew), c.detailInfo);
      const DateTime begin = c.detailInfo ? foundNew.item.begin : found.item.begin;
      // Compares the time of day in seconds: 08:00:03 is 8 * 3600 + 3 = 28803, the remainder of
      // the UTC begin time after whole days.
      EXPECT_EQ(begin.hour * 3600 + begin.minute * 60 + begin.second, static_cast<int>(r.beginS % 86400));
      EXPECT_EQ(c.detailInfo ? foundNew.channel : found.channel, c.channel);
      EXPECT_EQ(c.detailInfo ? foundNew.streamType : found.streamType, c.streamType);
    }
    EXPECT_EQ(device.stop_search_record(search), 0);
  }
}

// The network SDK hands over the refused search's empty list as well, so
// the refusal is followed by the end mark.
TEST_F(RecordSearchSession, ARefusalForLackOfRightsIsReportedOnce) {
  wraptest::WrapperRecorder viewerRec;
  CQVDevice viewer;
  // This account may search channel 0 but not channels 1 and 2, so one login yields both refused
  // and allowed searches.
  Login(viewer, viewerRec, "viewer", "viewer1");
  TextLog& day = NewLog();
  TextLog& month = NewLog();
  TextLog& allowed = NewLog();
  Json::Value request;
  request["channel"] = 1;
  request["begin time"] = "2024-05-01 00:00:00";
  request["end time"] = "2024-05-01 23:59:59";
  base_instance* daySearch = viewer.search_record_by_day(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &day);
  // Only the channel changes; the first call was given its own text, written out from the request
  // before this.
  request["channel"] = 0;
  base_instance* allowedSearch =
      viewer.search_record_by_day(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &allowed);
  Json::Value monthRequest;
  monthRequest["time"] = "2024-05";
  monthRequest["channel"] = "1 2";
  base_instance* monthSearch =
      viewer.search_record_by_month(qvwrapper::WriteJsonText(monthRequest).c_str(), &TextLog::On, &month);
  ASSERT_NE(daySearch, nullptr);
  ASSERT_NE(monthSearch, nullptr);
  ASSERT_NE(allowedSearch, nullptr);
  EXPECT_GE(day.WaitForNull(kWaitMs), 0);
  EXPECT_GE(month.WaitForNull(kWaitMs), 0);
  // The allowed search ends after the refused ones were answered.
  ASSERT_GE(allowed.WaitForNull(kWaitMs), 0);
  // The three files of channel 0 on that day and the end mark.
  EXPECT_EQ(allowed.Count(), 4u);
  for (const TextLog* refused : {&day, &month}) {
    const std::vector<Json::Value> texts = refused->Texts();
    // Exactly two texts: a repeated refusal or a second end mark would fail here.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], ParsedStatus("no authority"));
    EXPECT_TRUE(texts[1].isNull());
  }
  // A logged-out device starts no search.
  EXPECT_EQ(viewer.logout(), 0);
  // The request still names channel 0, which this account was allowed to search, so the refusal
  // comes from the logout and not from missing rights.
  EXPECT_EQ(viewer.search_record_by_day(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &day), nullptr);
}

TEST_F(RecordSearchSession, StoppingTwiceWritesOneLine) {
  wraptest::LogCapture lines;
  TextLog& log = NewLog();
  // Created without the device's search call, so the test owns the session, can stop it twice and
  // deletes it itself.
  auto* search = new search_record(&device, "NAME", device.connection_state().handle(), 4);
  ASSERT_EQ(search->start(R"({"channel": 2, "begin time": "2024-05-20 00:00:00", "end time": "2024-05-20 23:59:59"})",
                          nullptr, &TextLog::On, &log),
            0);
  EXPECT_GE(log.WaitForNull(kWaitMs), 0);
  EXPECT_EQ(search->stop(), 0);
  EXPECT_EQ(search->stop(), 0);
  delete search;
  // Read after the delete, so this also shows that destroying a stopped session writes no further
  // line.
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"[NAME ch:2] call <search_record_day start> result:success\n",
                                                     "[NAME ch:2] call <search_record_day stop> result:success\n"}));
  // The one recording of channel 2 on that day and the end mark; neither stop delivered another
  // text.
  EXPECT_EQ(log.Count(), 2u);
}

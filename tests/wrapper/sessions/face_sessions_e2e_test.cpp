// Face report and face parameter sessions against the simulator: face
// snapshot reports of every version, with separate and shared pictures,
// arrive as JSON whose Base64 pictures decode to the bytes the device sent;
// other reports pass on raw; a truncated report is dropped and the session
// goes on; one session of each kind per device; face parameter texts go
// both ways and the channel's opening is reported.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "devsim/DevSimFaceReport.h"
#include "devsim/DevSimServices.h"
#include "support/Wait.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"

using namespace sessiontest;

namespace {

// One callback as the sink recorded it. Reports fill both members; parameter texts come without a
// header, so their head stays a null JSON value.
struct FaceMessage {
  std::string data;
  Json::Value head;
};

// Collects what the C callbacks deliver. One mutex guards both lists and one condition wakes both
// waits, so callbacks may run on another thread than the test. Sessions hold the sink as a raw
// user pointer, so it must outlive the session it is passed to. Nothing is ever cleared: counts
// and statuses run over the sink's whole life.
class FaceSink {
 public:
  // Static because the C interface takes a plain function pointer; the sink comes back through
  // user. The text is built with its length, so a zero byte inside a raw report does not cut it
  // short.
  static void OnReport(const char* data, int length, const char* json, void* user) {
    auto* self = static_cast<FaceSink*>(user);
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_messages.push_back({std::string(data, size_t(length)), wraptest::ParsedJson(json)});
    self->m_cond.notify_all();
  }
  static void OnText(const char* text, int length, void* user) {
    auto* self = static_cast<FaceSink*>(user);
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_messages.push_back({std::string(text, size_t(length)), Json::Value()});
    self->m_cond.notify_all();
  }
  // Keeps only the "status" member, in order of arrival, so tests can compare the whole history.
  static void OnStatus(const char* json, void* user) {
    auto* self = static_cast<FaceSink*>(user);
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_statuses.push_back(wraptest::ParsedJson(json)["status"].asString());
    self->m_cond.notify_all();
  }
  // Searches the whole history, so a status that came before the call counts at once. Returns
  // false when the time runs out.
  bool WaitForStatus(const std::string& status, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      return std::find(m_statuses.begin(), m_statuses.end(), status) != m_statuses.end();
    });
  }
  // Hands out a copy made under the lock, so the caller can compare it while callbacks go on
  // appending.
  std::vector<std::string> Statuses() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_statuses;
  }
  // Waits for at least count messages since the sink was made, not for that many new ones. More
  // than count also ends the wait, so a test that needs the exact number has to check the size
  // afterwards.
  bool WaitForCount(size_t count, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_messages.size() >= count; });
  }
  std::vector<FaceMessage> Messages() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cond;
  std::vector<FaceMessage> m_messages;
  std::vector<std::string> m_statuses;
};

// EVP_DecodeBlock writes three bytes for every four characters and counts padding as zero bytes,
// so one byte is taken off for each trailing '='. "AQ==" decodes to n = 3, loses two and leaves
// the single byte 01. Text that is not Base64 gives an empty vector, which fails the caller's
// comparison because it only decodes where a picture is expected.
std::vector<uint8_t> FromBase64(const std::string& text) {
  std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return {};
  size_t length = static_cast<size_t>(n);
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --length;
  out.resize(length);
  return out;
}

// The entries of one message are the snapshots of the report of the kinds
// it carries, in order, each with its pictures as the device sent them.
void ExpectEntriesMatch(const Json::Value& entries, const devsim::FaceReport& report, bool faces) {
  // Kind 0 belongs to the face message, kinds 1 and 2 to the object message. Any other kind is
  // wanted in neither, so "0,7,1" expects one entry in each message.
  std::vector<const devsim::FaceSnapshot*> want;
  for (const devsim::FaceSnapshot& s : report.snapshots)
    if (faces ? s.kind == 0 : s.kind == 1 || s.kind == 2) want.push_back(&s);
  // Must be fatal, since the loop indexes want by the entry number. It leaves only this helper;
  // the calling test runs on.
  ASSERT_EQ(entries.size(), want.size());
  // Names stand in the order of the snapshot's blocks. A null name marks a block that has no
  // member in that kind of entry.
  static const char* const kFaceNames[4] = {"Image2", "Image3", "Feature", "Image4"};
  static const char* const kObjectNames[4] = {"ObjectImage", nullptr, nullptr, "Background"};
  for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
    const Json::Value& e = entries[i];
    const devsim::FaceSnapshot& s = *want[i];
    SCOPED_TRACE("snapshot " + std::to_string(s.id));
    EXPECT_EQ(e["SnapId"].asUInt(), s.id);
    EXPECT_EQ(e["Chn"].asUInt(), s.channel);
    EXPECT_EQ(e["StartTime"].asInt64(), s.startS);
    EXPECT_EQ(e["EndTime"].asInt64(), s.endS);
    if (faces) {
      EXPECT_EQ(e["Score"].asUInt(), s.score);
    } else {
      EXPECT_EQ(e["Type"].asUInt(), s.kind);
    }
    const char* const* names = faces ? kFaceNames : kObjectNames;
    // Starts with the five members checked above: four common ones and either Score or Type. Each
    // picture found adds one, so a face with only Image2 and Feature must have seven.
    size_t members = 5;
    for (size_t b = 0; b < 4; ++b) {
      if (names[b] == nullptr) continue;
      std::vector<uint8_t> expected = s.blocks[b];
      // Only the fourth block falls back to the report's shared picture, and only when the
      // snapshot brings none of its own.
      if (b == 3 && expected.empty() && report.shared) expected = report.sharedPicture;
      if (expected.empty()) {
        // A picture the device did not send must be left out altogether, not given as an empty
        // text.
        EXPECT_FALSE(e.isMember(names[b])) << names[b];
        continue;
      }
      ++members;
      // Compared as hex so that a failure prints readable bytes.
      EXPECT_EQ(wraptest::HexText(FromBase64(e[names[b]].asString())), wraptest::HexText(expected)) << names[b];
    }
    // Catches members nobody asked for, such as a picture under a name that is not expected in
    // this kind of entry.
    EXPECT_EQ(e.getMemberNames().size(), members);
  }
}

// Starts a simulator before each test, so streams, texts and sent reports do not carry over from
// one test to the next.
class FaceSessions : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(); }

  devsim::AlarmChannels& Alarms() { return sim->Services().Alarms(); }

  // Returns the session handle, or null when the start is refused. The sink is passed by address
  // and has to stay alive while the session may call back.
  void* StartReport(FaceSink& sink) {
    human_face_alarm_report_param p{};
    p.device = &device;
    p.data_callback = &FaceSink::OnReport;
    p.user = &sink;
    return qv_start_human_face_alarm_report(&p);
  }
};

}  // namespace

TEST_F(FaceSessions, EveryVersionArrivesAsJsonWithThePicturesTheDeviceSent) {
  FaceSink sink;
  void* session = StartReport(sink);
  ASSERT_NE(session, nullptr);
  // The stream is awaited at the device because a report commanded before it is open would have no
  // stream to go to.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return Alarms().InfoStreams() == 1; }, kWaitMs));
  struct Case {
    int version;
    const char* mode;
    const char* kinds;
  };
  // Besides mixed reports there are some with faces alone ("0,0"), some with objects alone ("1"
  // and "2,1") and one with a kind that is neither (7).
  const Case cases[] = {{1, "separate", "0,1"},   {2, "separate", "0,0,2"}, {2, "shared", "0,1,0"},
                        {3, "separate", "1,0,2"}, {3, "shared", "0,0"},     {4, "separate", "0,1,0,2"},
                        {4, "shared", "0,2,0,1"}, {4, "shared", "1"},       {4, "separate", "2,1"},
                        {3, "separate", "0,7,1"}};
  // Running total over all cases, because the sink keeps the messages of earlier ones.
  size_t expected = 0;
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const std::string command = std::string("face-report ") + std::to_string(c.version) + " " + c.mode + " " +
                                c.kinds + " " + std::to_string(seed++);
    SCOPED_TRACE(command);
    ASSERT_EQ(sim->Command(command).substr(0, 12), "ok streams=1");
    // The simulator's own record of what it just sent is the reference, so it is read after the
    // command and before the next case.
    const devsim::FaceReport report = Alarms().FaceReportsSent().back();
    bool faces = false, objects = false;
    for (const devsim::FaceSnapshot& s : report.snapshots) {
      faces = faces || s.kind == 0;
      objects = objects || s.kind == 1 || s.kind == 2;
    }
    const size_t first = expected;
    // A report gives one message per group present, not one per snapshot: "0,1,0" adds two
    // messages, the first with two entries, while "0,0" adds one.
    expected += size_t(faces) + size_t(objects);
    ASSERT_TRUE(sink.WaitForCount(expected, kWaitMs));
    const std::vector<FaceMessage> messages = sink.Messages();
    // The wait accepts more messages than asked for; this check does not.
    ASSERT_EQ(messages.size(), expected);
    size_t at = first;
    if (faces) {
      // The face message first, with report type 1.
      const FaceMessage& m = messages[at++];
      EXPECT_EQ(m.head["report type"].asInt(), 1);
      EXPECT_EQ(m.head["version"].asInt(), c.version);
      ExpectEntriesMatch(wraptest::ParsedJson(m.data)["FaceInfo"], report, true);
    }
    if (objects) {
      // Without faces the object message is the first of its case, which is why the index moves
      // only when a message has been checked.
      const FaceMessage& m = messages[at++];
      EXPECT_EQ(m.head["report type"].asInt(), 2);
      EXPECT_EQ(m.head["version"].asInt(), c.version);
      ExpectEntriesMatch(wraptest::ParsedJson(m.data)["SnapedObjInfo"], report, false);
    }
  }
  EXPECT_EQ(qv_stop_human_face_alarm_report(session), 0);
  // The device sees the stream close in its own time, so this is waited for and not read once.
  EXPECT_TRUE(qvtest::WaitUntil([&] { return Alarms().InfoStreams() == 0; }, kWaitMs));
}

TEST_F(FaceSessions, OtherReportsPassRawAndATruncatedReportIsDroppedWhileTheSessionGoesOn) {
  // Set up before the session starts so that the error line of the dropped report is caught.
  wraptest::LogCapture lines;
  FaceSink sink;
  void* session = StartReport(sink);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return Alarms().InfoStreams() == 1; }, kWaitMs));
  // A second report session on the same device is refused while this runs.
  FaceSink other;
  EXPECT_EQ(StartReport(other), nullptr);

  // The numbers 7 and 3 come back as report type and version, and the hex text as five raw bytes.
  ASSERT_EQ(sim->Command("alarm-info i 7 3 0102030405"), "ok streams=1");
  ASSERT_TRUE(sink.WaitForCount(1, kWaitMs));
  const FaceMessage raw = sink.Messages()[0];
  EXPECT_EQ(raw.data, std::string("\x01\x02\x03\x04\x05", 5));
  EXPECT_EQ(raw.head["report type"].asInt(), 7);
  EXPECT_EQ(raw.head["version"].asInt(), 3);

  // The report claims one more byte of its last picture than it carries,
  // then a good one follows.
  const std::vector<uint8_t> whole = devsim::EncodeFaceReport(devsim::MakeFaceReport(4, false, {0, 1}, 9));
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
  // Sent through the raw command because face-report builds its own body and could not send a cut
  // one.
  ASSERT_EQ(sim->Command("alarm-info i 0 4 " + wraptest::HexText(cut)), "ok streams=1");
  ASSERT_EQ(sim->Command("face-report 2 separate 0 3").substr(0, 12), "ok streams=1");
  // Two messages are the raw report and the good one. Had the cut one been delivered, the second
  // message would carry version 4 and not the 2 checked below.
  ASSERT_TRUE(sink.WaitForCount(2, kWaitMs));
  const std::vector<FaceMessage> messages = sink.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].head["report type"].asInt(), 1);
  EXPECT_EQ(messages[1].head["version"].asInt(), 2);
  const std::vector<std::string> got = lines.Lines();
  EXPECT_EQ(std::count_if(got.begin(), got.end(),
                          [](const std::string& l) { return l.find("error:qv_invalid_face_report") != std::string::npos; }),
            1);
  EXPECT_EQ(qv_stop_human_face_alarm_report(session), 0);
  // The refused second start must not have left a session counted on the device.
  EXPECT_EQ(device.session_count(), 0u);
}

TEST_F(FaceSessions, ParameterTextsGoBothWaysAndOneSessionPerDevice) {
  FaceSink sink;
  human_face_param p{};
  p.device = &device;
  p.data_callback = &FaceSink::OnText;
  p.status_callback = &FaceSink::OnStatus;
  p.user = &sink;
  void* session = qv_start_human_face_param(&p);
  ASSERT_NE(session, nullptr);
  // Same parameters, same device: refused while the first session lives.
  EXPECT_EQ(qv_start_human_face_param(&p), nullptr);
  // Texts are taken once the channel is open, which the status tells.
  ASSERT_TRUE(sink.WaitForStatus("success", kWaitMs));

  const std::string out = R"({"FaceLib":{"Cmd":"List"}})";
  EXPECT_EQ(qv_send_human_face_param(session, out.c_str(), static_cast<int>(out.size())), 0);
  // A negative length is answered with 0 like a success, while a null session gives -5.
  EXPECT_EQ(qv_send_human_face_param(session, out.c_str(), -1), 0);  // nothing sent
  EXPECT_EQ(qv_send_human_face_param(nullptr, out.c_str(), 3), -5);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !Alarms().TextsReceived().empty(); }, kWaitMs));
  // Exactly one text proves that the two calls after the first sent nothing.
  EXPECT_EQ(Alarms().TextsReceived(), std::vector<std::string>{out});

  ASSERT_EQ(sim->Command(R"(alarm-param {"FaceLib":{"Count":2}})"), "ok sessions=1");
  ASSERT_TRUE(sink.WaitForCount(1, kWaitMs));
  EXPECT_EQ(sink.Messages()[0].data, R"({"FaceLib":{"Count":2}})");
  EXPECT_EQ(qv_stop_human_face_param(session), 0);
  // Stopping a session adds no status of its own.
  EXPECT_EQ(sink.Statuses(), std::vector<std::string>{"success"});
  // A new session may start once the first is gone.
  session = qv_start_human_face_param(&p);
  EXPECT_NE(session, nullptr);
  EXPECT_EQ(qv_stop_human_face_param(session), 0);
}

TEST_F(FaceSessions, LogoutEndsBothSessionsAndNothingArrivesAfterwards) {
  FaceSink reports;
  FaceSink texts;
  // The handles are not kept, since logout is what has to end both sessions.
  ASSERT_NE(StartReport(reports), nullptr);
  human_face_param p{};
  p.device = &device;
  p.data_callback = &FaceSink::OnText;
  p.status_callback = &FaceSink::OnStatus;
  p.user = &texts;
  ASSERT_NE(qv_start_human_face_param(&p), nullptr);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return Alarms().InfoStreams() == 1; }, kWaitMs));
  // Both channels are awaited so that logout meets open sessions, not ones still connecting.
  ASSERT_TRUE(texts.WaitForStatus("success", kWaitMs));
  EXPECT_EQ(device.session_count(), 2u);
  EXPECT_EQ(device.logout(), 0);
  EXPECT_EQ(device.session_count(), 0u);
  // The wrapper's count drops with logout, but the device notices the closed connections later.
  EXPECT_TRUE(qvtest::WaitUntil([&] { return Alarms().InfoStreams() == 0 && Alarms().ParamSessions() == 0; }, kWaitMs));
  // The device has nobody to send to any more.
  EXPECT_EQ(sim->Command("face-report 4 separate 0").substr(0, 13), "ok streams=0 ");
  // No report was sent before the logout, so any message here would be a late delivery.
  EXPECT_TRUE(reports.Messages().empty());
}

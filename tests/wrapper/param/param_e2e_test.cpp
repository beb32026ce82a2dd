// Parameter pages through the C interface against the simulator: JSON
// parameter messages (page 429) queried and saved, synchronously and
// asynchronously, with the outcome, time-out and logout of a pending save;
// binary parameter blocks of three types queried (current values and
// factory defaults), changed, saved and read back equal in the simulator's
// store, and refused for an account without the right; simple commands
// and asynchronous JSON requests with their real outcome; and three devices
// queried from three threads at once, each answer from its own device.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimServices.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/param/JsonPage.h"
#include "wrapper/param/ParamBlocks.h"
#include "wrapper/param/ParamPageRegistry.h"

using namespace sessiontest;
using qvwrapper::ParamBlocks;
using qvwrapper::ParamOutcome;
using qvwrapper::ParamValues;

namespace {

// Takes two hex digits per byte, so "10ff" becomes {0x10, 0xff}. The bound i + 1 < size drops an
// odd last digit, and an empty string gives an empty vector. A pair that does not start with a
// number makes std::stoul throw.
std::vector<uint8_t> Bytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A record of `size` bytes that begins with its size, the rest counting up
// from `seed`.
std::vector<uint8_t> Record(uint32_t size, uint8_t seed) {
  // `size` must be at least 4, because the copy below writes four bytes whatever the vector holds.
  std::vector<uint8_t> r(size);
  // Starts at 4 to leave the size field alone. The cast wraps the sum modulo 256; Record(40, 0x10)
  // runs from 0x14 at byte 4 to 0x37 at byte 39.
  for (uint32_t i = 4; i < size; ++i) r[i] = static_cast<uint8_t>(seed + i);
  std::memcpy(r.data(), &size, 4);
  return r;
}

// A test page over the frame's binary block helpers: a block of one
// parameter type shown as {"item": hex, "elements": [hex, ...]}.
template <uint32_t Type, uint32_t ItemSize, uint32_t ElementSize>
class HexBlockPage : public CParamBase {
 public:
  using CParamBase::QueryAll;
  // Failures are reported as text in place of the JSON, so a caller has to look at the reply
  // itself to tell a block from an error.
  std::string QueryAll(bool defaults) override {
    ParamBlocks blocks;
    const ParamOutcome outcome = qvwrapper::QueryParamBlocks(
        connection(), Type, defaults ? ParamValues::Defaults : ParamValues::Current, ItemSize, ElementSize, blocks);
    // Tested ahead of the general failure below, which would otherwise swallow it and hide a
    // missing right behind kErr.
    if (outcome == ParamOutcome::NoRight) return kNoRight;
    if (outcome != ParamOutcome::Done) return kErr;
    Json::Value out;
    out["item"] = wraptest::HexText(blocks.item);
    // Set explicitly so that a block without elements, such as type 520, still shows an empty
    // array instead of null.
    out["elements"] = Json::Value(Json::arrayValue);
    for (const std::vector<uint8_t>& e : blocks.elements) out["elements"].append(wraptest::HexText(e));
    return qvwrapper::WriteJsonText(out);
  }
  // Builds the block from the JSON alone, without merging it with the device's current values, so
  // callers pass the item and the full element list. Just the outer JSON is checked here: a
  // missing "item" turns into an empty record and missing "elements" into an empty list before
  // SaveParamBlocks sees them.
  int SaveAll(const std::string& data) override {
    Json::Value in;
    if (!qvwrapper::ParseJsonObject(data.c_str(), in)) return kSaveFailed;
    ParamBlocks blocks;
    blocks.item = Bytes(in["item"].asString());
    for (const Json::Value& e : in["elements"]) blocks.elements.push_back(Bytes(e.asString()));
    return qvwrapper::SaveResultOf(qvwrapper::SaveParamBlocks(connection(), Type, blocks));
  }
};

// What the tests need to know about one parameter type. The type and both sizes repeat the
// template arguments in RegisterBlockPages and have to be changed together with them.
struct BlockType {
  uint32_t type;
  int32_t key;  // of its test page
  uint32_t itemSize;
  uint32_t elementSize;
  uint32_t elements;
};

// The rows cover different shapes: 508 and 587 have an item and a list, with elements larger than
// the item in 587, while 520 has an item and no list. The keys are 991000 plus the type.
const BlockType kTypes[] = {
    {508, 991508, 40, 16, 2},
    {520, 991520, 64, 0, 0},
    {587, 991587, 12, 24, 3},
};

// Called at the start of the fixture's tests and of the thread test, so one process may add the
// same keys repeatedly. The pages are spelled out instead of looping over kTypes because template
// arguments must be compile-time constants.
void RegisterBlockPages() {
  init_global_param_page();
  auto& registry = qvwrapper::ParamPageRegistry::Instance();
  registry.Add({991508, "HexBlockPage508", &qvwrapper::NewParamPage<HexBlockPage<508, 40, 16>>});
  registry.Add({991520, "HexBlockPage520", &qvwrapper::NewParamPage<HexBlockPage<520, 64, 0>>});
  registry.Add({991587, "HexBlockPage587", &qvwrapper::NewParamPage<HexBlockPage<587, 12, 24>>});
}

// The simulator's blocks of the three types, told apart by `seed`.
std::string ParamConfig(uint8_t seed) {
  // With seed 0x10, type 508 gets the item Record(40, 0x10) and the list Record(16, 0x74),
  // Record(16, 0x75), since 0x10 + 100 is 0x74. The offset of 100 keeps elements distinguishable
  // from the item.
  std::string config;
  for (const BlockType& t : kTypes) {
    config += "[param " + std::to_string(t.type) + "]\nitem = " + wraptest::HexText(Record(t.itemSize, seed)) + "\n";
    // Type 520 gets no list line at all, rather than an empty one.
    if (t.elements != 0) {
      config += "list = ";
      for (uint32_t e = 0; e < t.elements; ++e)
        config += (e ? "," : "") + wraptest::HexText(Record(t.elementSize, static_cast<uint8_t>(seed + 100 + e)));
      config += "\n";
    }
  }
  // The account for the refusal test: it can log in, but has no right to parameters.
  return config + "[user guest]\npassword = guest1\nparams = 0\n";
}

// `message` carries the page key and `type` the operation: in these tests 1000 queries current
// values, 1200 factory defaults, 900 a JSON message on page 429, and 2000 saves.
std::string RequestEnvelope(int64_t message, int type, const std::string& data = "") {
  Json::Value request;
  request["message"] = Json::Int64(message);
  request["type"] = type;
  // Empty data leaves the member out altogether, which is how the tests send a query with no data.
  if (!data.empty()) request["data"] = data;
  return qvwrapper::WriteJsonText(request);
}

// Message 35 of a device, as the application's receiver gets it.
class CmsLog {
 public:
  // A static function because the C interface takes a plain function pointer; `user` brings the
  // object back. Parsing is done before the lock is taken, so a waiting test is held up just for
  // the append.
  static void On(unsigned id, const char* json, void* user) {
    auto* self = static_cast<CmsLog*>(user);
    Json::Value value;
    qvwrapper::ParseJsonText(json, value);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_messages.push_back({id, value});
    self->m_cond.notify_all();
  }
  // The message at `index`, waited for.
  bool Wait(size_t index, uint32_t timeoutMs, unsigned& id, Json::Value& value) {
    // The predicate is checked before sleeping, so a message that arrived before the call is found
    // at once. On a time-out `id` and `value` keep what they held.
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_messages.size() > index; }))
      return false;
    id = m_messages[index].first;
    value = m_messages[index].second;
    return true;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.size();
  }

 private:
  // Guards m_messages, which the callback fills while the test thread reads it.
  std::mutex m_mutex;
  std::condition_variable m_cond;
  // Messages are appended and not removed, so an index stays valid: after waiting for message 0, a
  // test waits for the next one with index 1.
  std::vector<std::pair<unsigned, Json::Value>> m_messages;
};

class ParamPagesE2E : public SessionSimTest {
 protected:
  // Pages come first, since the tests reach them by key. The seed 0x10 given to the simulator is
  // the one the tests expect to read back.
  void SetUp() override {
    RegisterBlockPages();
    StartSim(SessionSimConfig(2, true, ParamConfig(0x10)));
    const cms_register_callback_param cms{&CmsLog::On, &cms_log};
    ASSERT_EQ(qv_cms_register_callback(&device, &cms), 0);
  }

  // Sends one query through the C interface on the fixture's device. A result of 0 means that a
  // reply text came, which can also be a refusal such as "no_right".
  int Query(int64_t key, int type, std::string& reply, const std::string& data = "") {
    std::vector<char> buffer(64 * 1024);
    const int result = qv_query_param(&device, RequestEnvelope(key, type, data).c_str(), buffer.data(),
                                      static_cast<int>(buffer.size()));
    // Cleared on failure, so that an answer left from an earlier query cannot pass for this one.
    reply = result == 0 ? std::string(buffer.data()) : std::string();
    return result;
  }

  // Counts the log entries of type 429. Taken before and after a refused call, equal counts show
  // that nothing went out.
  size_t JsonMessagesReceived() const {
    size_t n = 0;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == 429) ++n;
    return n;
  }

  // Runs `op` on this device's page 429.
  void OnJsonPage(const std::function<void(JsonPage&)>& op) {
    // The cast holds because kKey is the key of JsonPage. A failed ASSERT leaves just this helper
    // and the calling test runs on, with any variable that `op` should have set unchanged.
    ASSERT_TRUE(device.run_param_page(JsonPage::kKey, [&](CParamBase& page) { op(static_cast<JsonPage&>(page)); }));
  }

  CmsLog cms_log;
};

}  // namespace

TEST_F(ParamPagesE2E, JsonMessagesAreSavedIntoTheDeviceAndQueriedBack) {
  // Compared as raw text below, so the spacing and member order must survive the way to the device
  // and back.
  const std::string text = R"({"set": "network", "mtu": 1400, "names": ["a", "b"]})";
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), text.c_str()), 0);
  EXPECT_EQ(sim->Services().Params().Json("network").value_or(""), text);

  std::string reply;
  ASSERT_EQ(Query(429, 900, reply, R"({"get": "network"})"), 0);
  EXPECT_EQ(reply, text) << "the device's reply text as it came";

  // What page 429 refuses without sending anything.
  const size_t sent = JsonMessagesReceived();
  EXPECT_EQ(Query(429, 900, reply), -1) << "no data";
  EXPECT_EQ(Query(429, 900, reply, "{\"get\": "), -1) << "data that is no JSON";
  EXPECT_EQ(Query(429, 1000, reply), -1) << "no such operation on page 429";
  // "null" parses as JSON but is not an object, so it is refused like the broken text that
  // follows.
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), "null"), -1);
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), "{\"set\": "), -1);
  EXPECT_EQ(JsonMessagesReceived(), sent);
  // The device refuses what it does not know: a failure, not an answer.
  EXPECT_EQ(Query(429, 900, reply, R"({"get": "nothing stored"})"), -1);
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), R"({"neither": 1})"), -1);
}

TEST_F(ParamPagesE2E, AnAsynchronousSaveReportsItsOutcomeAndFreesThePage) {
  // The "Async" member inside the saved text is what makes this save asynchronous; the envelope is
  // the same as for a synchronous one.
  const std::string text = R"({"set": "later", "Async": true, "v": 1})";
  // A started save returns the same -1 as a refused one. What tells them apart is the message that
  // follows.
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), text.c_str()), -1)
      << "started: the outcome comes later";
  unsigned id = 0;
  Json::Value message;
  ASSERT_TRUE(cms_log.Wait(0, kWaitMs, id, message));
  EXPECT_EQ(id, 35u);
  EXPECT_EQ(message["Page"].asInt(), 429);
  // The device acknowledges a JSON save with a binary answer, which is no
  // JSON text.
  EXPECT_EQ(message["ParamData"].asString(), "JsonPage json parse err.");
  EXPECT_EQ(sim->Services().Params().Json("later").value_or(""), text);

  // A device that answers with JSON: its reply, with its result on top.
  const std::string answer = R"({"data": {"result": 7}, "extra": "x"})";
  // The command is a line of text, so the answer's body is passed as hex.
  sim->Command("answer 429 0 " + wraptest::HexText(std::vector<uint8_t>(answer.begin(), answer.end())));
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), text.c_str()), -1) << "the page is free again";
  ASSERT_TRUE(cms_log.Wait(1, kWaitMs, id, message));
  // The reply's "data" object is opened up: its "result" of 7 ends up directly in ParamData,
  // beside "extra".
  EXPECT_EQ(message["ParamData"]["result"].asInt(), 7);
  EXPECT_EQ(message["ParamData"]["extra"].asString(), "x");
  EXPECT_EQ(message["Page"].asInt(), 429);
}

TEST_F(ParamPagesE2E, APendingSaveRefusesOthersUntilTheDeviceLogsOutOrItTimesOut) {
  // Two messages stay unanswered: the save dropped by the logout and the one that times out. The
  // refused saves in between send nothing and so use up none of them, and the last save, "again",
  // is answered.
  sim->Command("ignore 429 2");
  const std::string text = R"({"set": "slow", "Async": true})";
  ASSERT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), text.c_str()), -1);
  // Waits until the pending save has reached the simulator. Counted earlier, it could arrive
  // between the two counts and look like a refused save that was sent.
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == 429; }, kWaitMs));
  const size_t sent = JsonMessagesReceived();
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), text.c_str()), -1) << "a save is pending";
  // A synchronous save is refused as well, so the pending one blocks the page for both kinds.
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), R"({"set": "sync"})"), -1);
  EXPECT_EQ(JsonMessagesReceived(), sent) << "refused saves send nothing";
  bool pending = false;
  OnJsonPage([&](JsonPage& page) { pending = page.save_pending(); });
  EXPECT_TRUE(pending);

  // The device logs out: the save is dropped with the connection and
  // nothing is reported.
  EXPECT_EQ(qv_device_logout(&device), 0);
  OnJsonPage([&](JsonPage& page) { pending = page.save_pending(); });
  EXPECT_FALSE(pending);
  // Local to the test and therefore destroyed before the fixture's device, which is why the test
  // ends with a logout.
  wraptest::WrapperRecorder again;
  Login(device, again);
  EXPECT_EQ(cms_log.Count(), 0u);

  // Pending again until the time-out, which is reported and frees the page.
  OnJsonPage([](JsonPage& page) { page.set_async_timeout_for_test(300); });
  ASSERT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), text.c_str()), -1);
  unsigned id = 0;
  Json::Value message;
  // Index 0, because the save dropped by the logout left no message.
  ASSERT_TRUE(cms_log.Wait(0, kWaitMs, id, message));
  EXPECT_EQ(id, 35u);
  EXPECT_EQ(message["ParamData"].asString(), "JsonPage save timed out.");
  EXPECT_EQ(message["Page"].asInt(), 429);
  OnJsonPage([&](JsonPage& page) { pending = page.save_pending(); });
  EXPECT_FALSE(pending);
  EXPECT_EQ(qv_set_param(&device, RequestEnvelope(429, 2000).c_str(), R"({"set": "again"})"), 0);
  EXPECT_TRUE(sim->Services().Params().Json("again").has_value());
  device.logout();  // before its receiver goes
}

TEST_F(ParamPagesE2E, BinaryBlocksOfThreeTypesAreQueriedChangedSavedAndReadBackEqual) {
  for (const BlockType& t : kTypes) {
    // Names the parameter type in the output of a failed check, as the loop runs the same lines
    // for three types.
    SCOPED_TRACE(t.type);
    std::string reply;
    ASSERT_EQ(Query(t.key, 1000, reply), 0);
    Json::Value current = wraptest::ParsedJson(reply);
    EXPECT_EQ(current["item"].asString(), wraptest::HexText(Record(t.itemSize, 0x10)));
    // An ASSERT, because the loop below indexes the array by this count.
    ASSERT_EQ(current["elements"].size(), t.elements);
    for (uint32_t e = 0; e < t.elements; ++e)
      EXPECT_EQ(current["elements"][e].asString(), wraptest::HexText(Record(t.elementSize, static_cast<uint8_t>(0x10 + 100 + e))));
    ASSERT_EQ(Query(t.key, 1200, reply), 0) << "factory defaults";
    // Equal at this point because the simulator was configured with one set of records and nothing
    // has been saved yet.
    EXPECT_EQ(wraptest::ParsedJson(reply), current);

    // Change every record and save the block.
    Json::Value changed = current;
    // The sizes stay the same and just the seeds change. 0x77 for the item and 0x50 upwards for
    // the elements differ from the configured 0x10 and 0x74 upwards, so a record that was not
    // saved shows up.
    changed["item"] = wraptest::HexText(Record(t.itemSize, 0x77));
    for (uint32_t e = 0; e < t.elements; ++e)
      changed["elements"][e] = wraptest::HexText(Record(t.elementSize, static_cast<uint8_t>(0x50 + e)));
    EXPECT_EQ(qv_set_param(&device, RequestEnvelope(t.key, 2000).c_str(), qvwrapper::WriteJsonText(changed).c_str()),
              0);

    // The simulator's store holds exactly what was saved, and a query
    // through the page reads it back; the defaults stay as they were.
    const std::optional<devsim::ParamBlock> stored = sim->Services().Params().Current(static_cast<uint16_t>(t.type));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(wraptest::HexText(stored->item), changed["item"].asString());
    ASSERT_EQ(stored->list.size(), t.elements);
    for (uint32_t e = 0; e < t.elements; ++e) EXPECT_EQ(wraptest::HexText(stored->list[e]), changed["elements"][e].asString());
    ASSERT_EQ(Query(t.key, 1000, reply), 0);
    EXPECT_EQ(wraptest::ParsedJson(reply), changed);
    ASSERT_EQ(Query(t.key, 1200, reply), 0);
    // `current` still holds the first reply, so this shows that the save changed the current
    // values and left the defaults alone.
    EXPECT_EQ(wraptest::ParsedJson(reply), current);
  }
}

TEST_F(ParamPagesE2E, AnAccountWithoutTheRightGetsNoRightForQueriesAndMinus18ForSaves) {
  wraptest::WrapperRecorder rec;  // outlives the device, which reports to it until it goes
  CQVDevice guest;
  Login(guest, rec, "guest", "guest1");
  char buffer[256];
  // The refusal arrives as a successful call with a text in the buffer, whereas the save below
  // reports it through its return value.
  ASSERT_EQ(qv_query_param(&guest, RequestEnvelope(991508, 1000).c_str(), buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "no_right");
  Json::Value block;
  // A well-formed block of the right item size, so that -18 comes from the missing right and not
  // from data that could not be parsed.
  block["item"] = wraptest::HexText(Record(40, 1));
  block["elements"] = Json::Value(Json::arrayValue);
  EXPECT_EQ(qv_set_param(&guest, RequestEnvelope(991508, 2000).c_str(), qvwrapper::WriteJsonText(block).c_str()), -18);
  EXPECT_EQ(wraptest::HexText(sim->Services().Params().Current(508)->item), wraptest::HexText(Record(40, 0x10))) << "nothing changed";
}

namespace {

// Replies of asynchronous JSON requests, as their callbacks get them.
struct AsyncReplies {
  // Guards both vectors, which the callbacks fill while the test waits.
  std::mutex mutex;
  std::condition_variable cond;
  std::vector<std::string> texts;
  std::vector<int> oks;

  static void OnQuery(const void* body, uint32_t length, void* user) {
    auto* self = static_cast<AsyncReplies*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    // The text is taken by length, so the body needs no terminating zero. A null body is recorded
    // as an empty text, which still wakes the waiting test.
    self->texts.emplace_back(static_cast<const char*>(body), body != nullptr ? length : 0);
    self->cond.notify_all();
  }
  static void OnSet(int ok, const void*, uint32_t, void* user) {
    auto* self = static_cast<AsyncReplies*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->oks.push_back(ok);
    self->cond.notify_all();
  }
  // `done` runs with the mutex held, so it may read `texts` and `oks` directly but must not lock
  // the mutex itself.
  bool Wait(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex);
    return cond.wait_for(lock, std::chrono::milliseconds(kWaitMs), done);
  }
};

// A one-shot request of message 429 carrying `text`.
template <class Param, class Callback>
Param JsonRequest(const std::string& text, Callback callback, void* user) {
  // Value-initialised, so fields not set here are zero. The template serves both the query and the
  // set structure, which share these field names.
  Param p{};
  p.msg_type = 429;
  // Points into the caller's string without copying it. `text` must outlive the use of the
  // request, so the callers keep it in a named variable and do not pass a temporary.
  p.json = text.c_str();
  p.length = static_cast<uint32_t>(text.size());
  p.callback = callback;
  p.user = user;
  p.one_shot = 1;
  return p;
}

}  // namespace

TEST_F(ParamPagesE2E, SimpleCommandsAndAsynchronousJsonRequestsReachTheDeviceAndReportTheirOutcome) {
  // The first word is the block's own size in bytes, 3 * 4 = 12, and has to agree with the
  // `length` passed along with it.
  const uint32_t block[3] = {12, 0xA1A2A3A4, 0xB1B2B3B4};
  simple_command_param command{};
  command.command = 600;
  command.sub_command = 7;
  command.payload = block;
  command.length = sizeof block;
  ASSERT_EQ(qv_send_simple_command(&device, &command), 0);
  devsim::LogEntry sent;
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == 600; }, kWaitMs, &sent));
  EXPECT_EQ(sent.head.MsgSubType, 7);
  // The expected body is 16 bytes: the length 12 in four bytes, then the 12 bytes of the block,
  // whose first word says 12 again.
  std::vector<uint8_t> body(4 + sizeof block);
  const uint32_t blockSize = sizeof block;
  std::memcpy(body.data(), &blockSize, 4);
  std::memcpy(body.data() + 4, block, sizeof block);
  EXPECT_EQ(sent.body, body) << "the block behind its length";

  // What cannot go out as the caller meant it is refused, and nothing is sent.
  auto commandsAndJson = [&] {
    // Counts both message types in use here, so one comparison covers the refused commands and the
    // refused JSON requests.
    size_t n = 0;
    for (const devsim::LogEntry& e : sim->Log().Snapshot()) n += e.head.MsgType == 600 || e.head.MsgType == 429;
    return n;
  };
  const size_t before = commandsAndJson();
  simple_command_param overlong = command;
  overlong.length = 8;  // the block says 12
  EXPECT_EQ(qv_send_simple_command(&device, &overlong), -1);
  simple_command_param wideType = command;
  wideType.command = 0x10000 + 600;  // would go out as 600
  EXPECT_EQ(qv_send_simple_command(&device, &wideType), -1);
  async_query_json_param wideQuery{};
  // 65965, whose low 16 bits are 429; cut to 16 bits it would pass for a valid request.
  wideQuery.msg_type = 0x10000 + 429;
  wideQuery.json = "{}";
  wideQuery.length = 2;
  wideQuery.callback = &AsyncReplies::OnQuery;
  // 0 is the refusal here, as a started request returns a positive id.
  EXPECT_EQ(qv_start_async_query_json(&device, &wideQuery), 0);
  // Copied from the refused request, so the type is put right first and the length is the one
  // thing left wrong.
  async_query_json_param shortText = wideQuery;
  shortText.msg_type = 429;
  shortText.length = 40;  // the text holds 2
  EXPECT_EQ(qv_start_async_query_json(&device, &shortText), 0);
  EXPECT_EQ(commandsAndJson(), before);

  // Put straight into the simulator's store, so the query does not depend on an earlier save.
  sim->Services().Params().SetJson("who", "{\"device\": \"sim\"}");
  AsyncReplies replies;
  const std::string get = R"({"get": "who"})";
  const auto query = JsonRequest<async_query_json_param>(get, &AsyncReplies::OnQuery, &replies);
  const int queryId = qv_start_async_query_json(&device, &query);
  EXPECT_GT(queryId, 0);
  ASSERT_TRUE(replies.Wait([&] { return !replies.texts.empty(); }));
  EXPECT_EQ(replies.texts[0], "{\"device\": \"sim\"}");

  const std::string save = R"({"set": "from async"})";
  const auto set = JsonRequest<async_set_json_param>(save, &AsyncReplies::OnSet, &replies);
  EXPECT_GT(qv_start_async_set_json(&device, &set), 0);
  ASSERT_TRUE(replies.Wait([&] { return !replies.oks.empty(); }));
  EXPECT_EQ(replies.oks[0], 1);
  EXPECT_EQ(sim->Services().Params().Json("from async").value_or(""), save);
  // The one-shot query has already delivered its answer; stopping it by its id still returns 0.
  EXPECT_EQ(qv_stop_async_json(&device, queryId), 0);
  device.logout();  // before the replies' receiver goes
}

TEST(ParamPagesThreads, ThreeThreadsQueryingThreeDevicesEachGetTheirOwnDevicesAnswers) {
  RegisterBlockPages();
  qvnettest::TimeScale scale{10};
  constexpr int kDevices = 3;
  std::unique_ptr<devsim::DevSimServer> sims[kDevices];
  CQVDevice devices[kDevices];
  // Declared after `devices` and so destroyed before them; the logouts at the end of the test come
  // before that.
  wraptest::WrapperRecorder recs[kDevices];
  for (int i = 0; i < kDevices; ++i) {
    // 0x20, 0x40 and 0x60, so the item alone shows which device an answer belongs to.
    const uint8_t seed = static_cast<uint8_t>(0x20 * (i + 1));
    sims[i] = devsimtest::StartSim(SessionSimConfig(2, true, ParamConfig(seed)), "127.0.0." + std::to_string(i + 1),
                                   120000);
    ASSERT_TRUE(sims[i]);
    sims[i]->Services().Params().SetJson("who", "{\"device\": " + std::to_string(i) + "}");
    const device_login_param p = recs[i].LoginParam(
        &devices[i], wraptest::LoginJson(sims[i]->Endpoint().host, sims[i]->Endpoint().port, "admin", "admin1"));
    ASSERT_EQ(devices[i].login(&p), 0);
    // login() returning 0 means just that the login was started; the threads may query once the
    // success status has come.
    ASSERT_GE(recs[i].WaitForStatus("success", kWaitMs), 0);
  }

  // The threads count their errors in atomics, and the test judges the totals after they have
  // ended.
  std::atomic<int> wrong{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kDevices; ++i)
    threads.emplace_back([&, i] {
      const uint8_t seed = static_cast<uint8_t>(0x20 * (i + 1));
      const std::string expectedItem = wraptest::HexText(Record(40, seed));
      const std::string who = "{\"device\": " + std::to_string(i) + "}";
      std::vector<char> buffer(4096);
      for (int round = 0; round < 50; ++round) {
        // The same page keys on every device, at the same time.
        if (qv_query_param(&devices[i], RequestEnvelope(991508, 1000).c_str(), buffer.data(), 4096) != 0) {
          ++failed;
          // Without a reply there is nothing to restore from, so the round ends before it changes
          // the device.
          continue;
        }
        Json::Value reply;
        qvwrapper::ParseJsonText(buffer.data(), reply);
        if (reply["item"].asString() != expectedItem) ++wrong;
        if (qv_query_param(&devices[i], RequestEnvelope(429, 900, R"({"get": "who"})").c_str(), buffer.data(), 4096) !=
            0) {
          ++failed;
          continue;
        }
        if (std::string(buffer.data()) != who) ++wrong;
        Json::Value save;
        save["item"] = wraptest::HexText(Record(40, static_cast<uint8_t>(seed + round)));
        // Elements are taken over from the reply, so the save changes the item alone. The item's
        // seed moves with the round, from 0x20 to 0x51 on the first device.
        save["elements"] = reply["elements"];
        // A failure is counted but does not end the round: the restoring save below must still
        // run, as the next round expects the original item.
        if (qv_set_param(&devices[i], RequestEnvelope(991508, 2000).c_str(), qvwrapper::WriteJsonText(save).c_str()) !=
            0)
          ++failed;
        if (qv_set_param(&devices[i], RequestEnvelope(991508, 2000).c_str(),
                         qvwrapper::WriteJsonText(reply).c_str()) != 0)  // back as it was
          ++failed;
      }
    });
  // Joined before the counters are read and before the devices and buffers the threads use go
  // away.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0) << "an answer came from another device";
  // Each round ended by saving the original reply, so the simulators must hold their configured
  // items again; a save that reached the wrong device would show here.
  for (int i = 0; i < kDevices; ++i)
    EXPECT_EQ(wraptest::HexText(sims[i]->Services().Params().Current(508)->item), wraptest::HexText(Record(40, static_cast<uint8_t>(0x20 * (i + 1)))));
  for (CQVDevice& d : devices) d.logout();
}

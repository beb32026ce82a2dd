// The parameter page frame without a device: the registry of every page
// key, the request envelope, the dispatch of each type code to its page
// operation, the mapping of page answers to result codes and the reply
// buffer, and pages that belong to one device each and run one call at a
// time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/param/ParamPageRegistry.h"

using qvwrapper::ParamPageRegistry;
using qvwrapper::ParamPageRow;

namespace {

// A page that records which operation the frame called, with its argument,
// and answers what the test set.
class RecordingPage : public CParamBase {
 public:
  // Guards the static fields below. They are static because the frame builds the page through its
  // registered factory, so a test never holds the page object and can only set its answers and
  // read its log through the class.
  static std::mutex s_mutex;
  static std::vector<std::string> s_calls;  // "operation argument"
  static std::string s_reply;
  static int s_saveResult;
  static std::vector<const CParamBase*> s_pages;
  static std::vector<const CQVDevice*> s_devices;

  // Clears the log as well as setting the answers, so a loop that calls this before each case sees
  // that case's calls alone.
  static void Reset(const std::string& reply, int saveResult) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_calls.clear();
    s_reply = reply;
    s_saveResult = saveResult;
    s_pages.clear();
    s_devices.clear();
  }
  // Returns a copy made under the lock, so the caller can compare it after the lock is gone.
  static std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_calls;
  }

  // The flag is written into the recorded text, which lets a test tell type 1000 (false) from type
  // 1200 (true) although both end in this overload.
  std::string QueryAll(bool defaults) override { return Answer(defaults ? "QueryAll true" : "QueryAll false"); }
  std::string QueryAll(const std::string& data) override { return Answer("QueryAll " + data); }
  std::string GetAll() override { return Answer("GetAll"); }
  std::string QueryOne(int channel) override { return Answer("QueryOne " + std::to_string(channel)); }
  std::string QueryOneEx(int type) override { return Answer("QueryOneEx " + std::to_string(type)); }
  std::string QueryAll2() override { return Answer("QueryAll2"); }
  int SaveAll(const std::string& data) override { return Saved("SaveAll " + data); }
  int SaveOne(int channel, const std::string& data) override {
    return Saved("SaveOne " + std::to_string(channel) + " " + data);
  }
  int ModifyPassword(const std::string& data) override { return Saved("ModifyPassword " + data); }

 private:
  // Record takes and releases s_mutex itself before the lock here is taken. The mutex is not
  // recursive, so locking first and then calling Record would deadlock.
  std::string Answer(const std::string& call) {
    Record(call);
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_reply;
  }
  int Saved(const std::string& call) {
    Record(call);
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_saveResult;
  }
  // The three lists grow under one lock, so the same index in each of them describes the same
  // call. EveryDeviceHasItsOwnPageObjects depends on that.
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_calls.push_back(call);
    s_pages.push_back(this);
    s_devices.push_back(device());
  }
};

std::mutex RecordingPage::s_mutex;
std::vector<std::string> RecordingPage::s_calls;
std::string RecordingPage::s_reply;
int RecordingPage::s_saveResult = 0;
std::vector<const CParamBase*> RecordingPage::s_pages;
std::vector<const CQVDevice*> RecordingPage::s_devices;

// The refusal test spells this number out inside its JSON texts, so a change here has to be made
// there too.
constexpr int32_t kRecordingKey = 990001;

// Runs before every ParamFrame test, so both the table build and this Add are repeated within one
// process and must tolerate it.
void RegisterRecordingPage() {
  init_global_param_page();
  ParamPageRegistry::Instance().Add({kRecordingKey, "RecordingPage", &qvwrapper::NewParamPage<RecordingPage>});
}

// A null type leaves the "type" member out altogether, which is how the tables express a request
// without one; empty data is left out likewise. The message is 64 bits wide so that a test can
// send a key no int32_t can hold.
std::string Envelope(int64_t message, const Json::Value& type, const std::string& data = "") {
  Json::Value request;
  request["message"] = Json::Int64(message);
  if (!type.isNull()) request["type"] = type;
  if (!data.empty()) request["data"] = data;
  return qvwrapper::WriteJsonText(request);
}

class ParamFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRecordingPage();
    RecordingPage::Reset("{\"ok\": 1}", CParamBase::kSaveDone);
  }

  // Passes the full 64 bytes of reply. Tests of other buffer sizes call qv_query_param directly.
  int Query(const Json::Value& type, const std::string& data = "") {
    return qv_query_param(&device, Envelope(kRecordingKey, type, data).c_str(), reply, sizeof reply);
  }
  int Save(const Json::Value& type, const char* data = "d") {
    return qv_set_param(&device, Envelope(kRecordingKey, type).c_str(), data);
  }

  CQVDevice device;  // never logged in: pages get no connection
  char reply[64] = {};
};

}  // namespace

// Equal counts of rows and distinct keys show that no key appears twice: a duplicate would leave
// the set smaller than 94.
TEST(ParamRegistry, EveryPageKeyIsRegisteredOnceAndPagesNotBuiltYetAnswerFailure) {
  init_global_param_page();
  init_global_param_page();  // the second build adds nothing
  const std::vector<ParamPageRow>& table = qvwrapper::ParamPageTable();
  ASSERT_EQ(table.size(), 94u);
  std::set<int32_t> keys;
  for (const ParamPageRow& row : table) keys.insert(row.key);
  EXPECT_EQ(keys.size(), 94u);
  for (int32_t key : {429, 502, 530, 587, 701, 872, 160608, 160825, 161121}) EXPECT_EQ(keys.count(key), 1u) << key;

  CQVDevice device;
  char buffer[256];
  for (const ParamPageRow& row : table) {
    const auto found = ParamPageRegistry::Instance().Find(row.key);
    ASSERT_TRUE(found.has_value()) << row.key;
    EXPECT_STREQ(found->className, row.className);
    // Placed after the lookup, so row 429 is still checked for registration and class name and is
    // left out of the failure checks alone.
    if (row.key == 429) continue;
    // Every query form and every save form fails without touching the
    // device: a save the page does not implement is never a success.
    for (int type : {1000, 1200, 900, 0}) {
      // These four types cover QueryAll with false, with true and with data, and QueryOne for
      // channel 0.
      EXPECT_EQ(qv_query_param(&device, Envelope(row.key, type, "{}").c_str(), buffer, sizeof buffer), -1)
          << row.className << " type " << type;
    }
    // These types lead to SaveAll, ModifyPassword, and SaveOne at both ends of its channel range.
    for (int type : {2000, 800, 0, 254})
      EXPECT_EQ(qv_set_param(&device, Envelope(row.key, type).c_str(), "{}"), -1) << row.className << " type " << type;
  }
}

TEST_F(ParamFrame, EachQueryTypeCodeReachesItsOperationAndNoOtherReachesAny) {
  struct Case {
    Json::Value type;  // null: no "type" member
    const char* call;  // null: no operation, -1
  };
  // The cases sit on both sides of each range edge: 0 and 254 are channels while -1 and 255 are
  // not; 300 and 554 reach QueryOneEx with the type itself as argument while 299 and 555 do not.
  // 2000 and 800 are save codes, which a query must not accept.
  const Case cases[] = {
      {900, "QueryAll the data"}, {1000, "QueryAll false"}, {1100, "QueryAll2"},       {1200, "QueryAll true"},
      {1300, "GetAll"},           {300, "QueryOneEx 300"},  {554, "QueryOneEx 554"},   {0, "QueryOne 0"},
      {254, "QueryOne 254"},      {Json::Value(), "QueryOne 0"}, {255, nullptr},       {299, nullptr},
      {555, nullptr},             {899, nullptr},           {-1, nullptr},             {1001, nullptr},
      {2000, nullptr},            {800, nullptr},
  };
  for (const Case& c : cases) {
    RecordingPage::Reset("{\"ok\": 1}", CParamBase::kSaveDone);
    // Filled with a known letter so that a refused call which wrote even an empty string would
    // show in the first byte.
    std::memset(reply, 'x', sizeof reply);
    // Data goes with every type, although only 900 hands it on; the other recorded calls show that
    // it is ignored there.
    const int result = Query(c.type, "the data");
    const std::vector<std::string> calls = RecordingPage::Calls();
    if (c.call == nullptr) {
      EXPECT_EQ(result, -1) << c.type;
      EXPECT_TRUE(calls.empty()) << c.type;
      EXPECT_EQ(reply[0], 'x') << "the buffer is left untouched";
    } else {
      EXPECT_EQ(result, 0) << c.type;
      // Comparing whole lists also proves that the operation ran exactly once.
      EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.type;
      EXPECT_STREQ(reply, "{\"ok\": 1}");
    }
  }
}

TEST_F(ParamFrame, EachSaveTypeCodeReachesItsOperationAndNoOtherReachesAny) {
  struct Case {
    Json::Value type;
    const char* call;
  };
  // The query codes 900 and 1000 are refused here, so a type valid for one direction does not leak
  // into the other. A missing type means channel 0, as it does for queries.
  const Case cases[] = {
      {800, "ModifyPassword d"}, {2000, "SaveAll d"}, {0, "SaveOne 0 d"},  {254, "SaveOne 254 d"},
      {Json::Value(), "SaveOne 0 d"}, {255, nullptr},  {900, nullptr},      {1000, nullptr},
      {-1, nullptr},             {2001, nullptr},
  };
  for (const Case& c : cases) {
    RecordingPage::Reset("", CParamBase::kSaveDone);
    const int result = Save(c.type);
    const std::vector<std::string> calls = RecordingPage::Calls();
    if (c.call == nullptr) {
      EXPECT_EQ(result, -1) << c.type;
      EXPECT_TRUE(calls.empty()) << c.type;
    } else {
      EXPECT_EQ(result, 0) << c.type;
      EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.type;
    }
  }
}

TEST_F(ParamFrame, PageAnswersMapToResultCodesAndTheReplyMustFitWithItsNul) {
  struct QueryCase {
    std::string reply;
    int bufferSize;
    int result;
  };
  // The terminating zero counts: 63 characters and the zero fill 64 bytes, while 64 characters
  // would need 65. An empty answer gives -6 too, even though it would fit.
  const QueryCase queries[] = {
      {std::string(63, 'a'), 64, 0},   // one shorter than the buffer fits
      {std::string(64, 'a'), 64, -6},  // as long as the buffer does not
      {std::string(65, 'a'), 64, -6},
      {"", 64, -6},
      {"no_right", 64, 0},  // the caller tests the text
      {"err", 64, -1},
      {"x", 0, -6},
  };
  for (const QueryCase& c : queries) {
    RecordingPage::Reset(c.reply, CParamBase::kSaveDone);
    std::memset(reply, 'x', sizeof reply);
    // The size comes from the case and not from the array, so the last row can claim a buffer of 0
    // bytes while reply remains real memory.
    const int result = qv_query_param(&device, Envelope(kRecordingKey, 1000).c_str(), reply, c.bufferSize);
    EXPECT_EQ(result, c.result) << c.reply.size();
    if (result == 0) {
      EXPECT_EQ(std::string(reply), c.reply);
    } else {
      EXPECT_EQ(reply[0], 'x') << "the buffer is left untouched";
    }
  }

  // Pairs of page result and returned code. Only 1 counts as success and only 2 becomes -18; any
  // other value tried, negative or positive, becomes -1.
  const std::pair<int, int> saves[] = {{1, 0}, {2, -18}, {0, -1}, {3, -1}, {-3, -1}};
  for (const auto& [pageResult, code] : saves) {
    RecordingPage::Reset("", pageResult);
    EXPECT_EQ(Save(2000), code) << pageResult;
  }
}

// The codes show the order of the checks: a null device gives -4, an envelope that cannot be read
// gives -3, and an unknown key gives -11.
TEST_F(ParamFrame, RequestsThatAreNotUnderstoodAreRefusedBeforeAnyPageRuns) {
  EXPECT_EQ(qv_query_param(nullptr, Envelope(kRecordingKey, 1000).c_str(), reply, sizeof reply), -4);
  EXPECT_EQ(qv_set_param(nullptr, Envelope(kRecordingKey, 2000).c_str(), "{}"), -4);
  const char* refused[] = {
      "{\"message\": 990001, ",                         // not JSON
      "[990001]",                                       // not an object
      "{\"message\": \"990001\", \"type\": 1000}",      // message is a text
      "{\"message\": 990001, \"type\": \"1000\"}",      // type is a text
      "{\"message\": 990001, \"type\": 1000.5}",        // type is not whole
      "{\"message\": 990001, \"type\": 900, \"data\": {\"a\": 1}}",  // data is no text
      nullptr,
  };
  for (const char* json : refused) {
    EXPECT_EQ(qv_query_param(&device, json, reply, sizeof reply), -3) << (json ? json : "null");
    EXPECT_EQ(qv_set_param(&device, json, "{}"), -3) << (json ? json : "null");
  }
  EXPECT_EQ(qv_set_param(&device, Envelope(kRecordingKey, 2000).c_str(), nullptr), -3) << "the data is required";
  // No page: -11, whatever the type says.
  EXPECT_EQ(qv_query_param(&device, Envelope(123456, 77777).c_str(), reply, sizeof reply), -11);
  // Type 77777 has no operation and would give -1 on a known page, so -11 shows that the key is
  // looked up before the type is judged.
  EXPECT_EQ(qv_set_param(&device, Envelope(123456, 77777).c_str(), "{}"), -11);
  // 2 to the power 40 has 32 zero low bits, so cutting it to int32_t would turn it into key 0. It
  // must be refused as unknown instead.
  EXPECT_EQ(qv_query_param(&device, Envelope(int64_t(1) << 40, 1000).c_str(), reply, sizeof reply), -11);
  // Nothing resets the log within this test, so one check covers all the refusals above.
  EXPECT_TRUE(RecordingPage::Calls().empty());
}

TEST_F(ParamFrame, EveryDeviceHasItsOwnPageObjects) {
  CQVDevice other;
  ASSERT_EQ(Query(1000), 0);
  ASSERT_EQ(qv_query_param(&other, Envelope(kRecordingKey, 1000).c_str(), reply, sizeof reply), 0);
  ASSERT_EQ(Query(0), 0);
  // Held to the end of the test while the lists are read directly. Calling Calls, Reset or a query
  // from here on would lock the same mutex again.
  std::lock_guard<std::mutex> lock(RecordingPage::s_mutex);
  ASSERT_EQ(RecordingPage::s_pages.size(), 3u);
  EXPECT_NE(RecordingPage::s_pages[0], RecordingPage::s_pages[1]);
  EXPECT_EQ(RecordingPage::s_pages[0], RecordingPage::s_pages[2]) << "a device keeps its page";
  EXPECT_EQ(RecordingPage::s_devices[0], &device);
  EXPECT_EQ(RecordingPage::s_devices[1], &other);
  EXPECT_EQ(RecordingPage::s_devices[2], &device);
}

TEST_F(ParamFrame, TheWrapperReleaseLeavesPagesUsable) {
  ASSERT_EQ(Query(1000), 0);
  EXPECT_EQ(qv_sdk_wrapper_uninit(nullptr), 0);
  EXPECT_EQ(Query(1000), 0) << "pages belong to their devices: nothing was freed under them";
}

namespace {

// A page that counts how many of its calls run at once.
class OverlapPage : public CParamBase {
 public:
  static std::atomic<int> s_running;
  static std::atomic<int> s_mostAtOnce;
  std::string QueryAll(bool) override {
    const int now = ++s_running;
    int most = s_mostAtOnce.load();
    // A failed exchange reloads most with the stored value, so the loop ends once another thread
    // has recorded as much or more. With now 2 and a stored 3, nothing is written and the peak
    // stays 3.
    while (now > most && !s_mostAtOnce.compare_exchange_weak(most, now)) {
    }
    // Long enough for the other threads to arrive while this call runs (a
    // sleep, not a yield loop, which starves on a loaded machine).
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    --s_running;
    return "{}";
  }
};
std::atomic<int> OverlapPage::s_running{0};
std::atomic<int> OverlapPage::s_mostAtOnce{0};

}  // namespace

TEST(ParamPages, CallsOfOnePageOfADeviceRunOneAtATime) {
  init_global_param_page();
  constexpr int32_t kKey = 990002;
  ParamPageRegistry::Instance().Add({kKey, "OverlapPage", &qvwrapper::NewParamPage<OverlapPage>});
  CQVDevice device;
  const std::string request = Envelope(kKey, 1000);
  // Four threads make 50 calls each on one device. Run one at a time, the 200 sleeps of 300
  // microseconds take at least 60 milliseconds.
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each thread has its own buffer, so the page is the only thing they contend for. The answer
      // {} needs 3 bytes with its zero.
      char buffer[16];
      for (int i = 0; i < 50; ++i)
        if (qv_query_param(&device, request.c_str(), buffer, sizeof buffer) != 0) ++failures;
    });
  // The threads use device, request and failures by reference, so they must end before the results
  // are read and those locals go away.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // Exactly 1: a value of 0 would mean that the page never ran, and 2 or more that calls
  // overlapped.
  EXPECT_EQ(OverlapPage::s_mostAtOnce.load(), 1);
}

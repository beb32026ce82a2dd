// Parameter transactions against the simulator's parameter store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ParamTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/QVNet.h"

using namespace paramtest;

namespace {

// These two sizes serve both as the seeded record sizes and as the sizes the queries ask for, so
// in most tests here records arrive without padding or cutting.
constexpr uint32_t kItemBytes = 16;
constexpr uint32_t kElementBytes = 12;

// The list holds five comma-separated hex records. Tests tell them apart by fill: index 2 starts
// at 0x60 and index 4 at 0x80 behind the size field.
std::string SeededConfig() {
  std::string list;
  for (uint8_t fill : {0x40, 0x50, 0x60, 0x70, 0x80})
    list += (list.empty() ? "" : ",") + Hex(Block(kElementBytes, fill));
  return "[param 7]\nitem = " + Hex(Block(kItemBytes, 0x10)) + "\nlist = " + list + "\n";
}

// Collects what a query hands to its callbacks. These get a bare pointer without a length, so the
// copy length comes from the constants above, and a request using them must ask for exactly those
// sizes. Records are appended, so a second query into the same object would leave the first one's
// records in front.
struct Blocks {
  std::vector<Bytes> items, elements;
  static void OnItem(const void* block, void* user) {
    const auto* p = static_cast<const uint8_t*>(block);
    static_cast<Blocks*>(user)->items.emplace_back(p, p + kItemBytes);
  }
  static void OnElement(const void* block, void* user) {
    const auto* p = static_cast<const uint8_t*>(block);
    static_cast<Blocks*>(user)->elements.emplace_back(p, p + kElementBytes);
  }
};

// The request keeps the address of `out` as the callbacks' user pointer, so `out` has to outlive
// the query.
QVNetQueryParamReq QueryReq(uint32_t type, Blocks& out, uint32_t timeoutMs = 0) {
  QVNetQueryParamReq req{};
  req.paramType = type;
  req.itemSize = kItemBytes;
  req.itemCallback = &Blocks::OnItem;
  req.listElementSize = kElementBytes;
  req.listCallback = &Blocks::OnElement;
  req.user = &out;
  req.timeoutMs = timeoutMs;
  return req;
}

// Replies of asynchronous JSON requests: the text, and the save result
// (-1 for a query).
class JsonReplies : public paramtest::Collected<std::pair<std::string, int>> {
 public:
  // A null body is recorded as an empty text whatever length comes with it. The -1 keeps query
  // replies apart from save results in the same collection.
  static void OnQuery(const void* body, uint32_t length, void* user) {
    static_cast<JsonReplies*>(user)->Add({std::string(static_cast<const char*>(body), body ? length : 0), -1});
  }
  static void OnSave(int ok, const void*, uint32_t, void* user) { static_cast<JsonReplies*>(user)->Add({"", ok}); }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& r : All()) out.push_back(r.first);
    return out;
  }
  std::vector<int> Oks() {
    std::vector<int> out;
    for (const auto& r : All()) out.push_back(r.second);
    return out;
  }
};

// The request points into `text` and at `replies` without copying either, so both must be named
// objects that live on after this returns. Just the query callback is set here; an asynchronous
// save has to add its own setCallback.
QVNetJsonParamReq JsonReq(const std::string& text, JsonReplies& replies, uint8_t oneShot = 1) {
  QVNetJsonParamReq req{};
  req.msgType = 429;
  req.text = text.c_str();
  req.textLength = static_cast<uint32_t>(text.size());
  req.queryCallback = &JsonReplies::OnQuery;
  req.user = &replies;
  req.oneShot = oneShot;
  return req;
}

}  // namespace

TEST(ParamE2E, BlockQueriedChangedAndSavedRoundTripsByteExact) {
  Device dev(SeededConfig());
  ASSERT_TRUE(dev.LoggedIn());
  // Without a list capacity to limit it, the callback query delivers the whole seeded list: one
  // item, then five elements.
  Blocks got;
  QVNetQueryParamReq query = QueryReq(7, got);
  ASSERT_EQ(QVNetQueryParam(dev.Conn(), &query), 1);
  ASSERT_EQ(got.items.size(), 1u);
  ASSERT_EQ(got.elements.size(), 5u);
  EXPECT_EQ(got.items[0], Block(kItemBytes, 0x10));
  EXPECT_EQ(got.elements[4], Block(kElementBytes, 0x80));

  // Change one field of the item and of the third element, save it all.
  Bytes item = got.items[0];
  // Byte 9 lies behind the 4-byte size field, so the record keeps its length of 16. The seeded
  // value there was 0x15.
  item[9] = 0xAB;
  // The save takes its elements as one contiguous array, so the separately collected records are
  // joined. Each still begins with its own size of 12.
  Bytes array;
  for (Bytes e : got.elements) array.insert(array.end(), e.begin(), e.end());
  // Offset 2 x 12 + 5 = 29 is byte 5 of the third element, again behind its size field. It was
  // 0x61 before.
  array[2 * kElementBytes + 5] = 0xCD;
  QVNetSetParamReq save{};
  save.paramType = 7;
  save.header = item.data();
  save.items = array.data();
  save.itemCount = 5;
  dev.MarkLog();
  ASSERT_EQ(QVNetSetParam(dev.Conn(), &save), 1);

  devsim::LogEntry sent;
  ASSERT_TRUE(dev.NextMessage(216, 7, sent));
  Bytes expected(4);
  // The total is 16 + 4 + 5 x 16 = 100 and does not count itself, so the whole body is 104 bytes.
  // The item gets no prefix of its own because it already begins with its size.
  PutLeU32(expected.data(), 16 + 4 + 5 * (12 + 4));
  expected.insert(expected.end(), item.begin(), item.end());
  AppendLeU32(expected, 5 * (12 + 4));
  // On the wire each element has an extra u32 length in front of it, so the same 12 appears twice
  // in a row: once as the prefix and once as the record's own first field.
  for (size_t i = 0; i < 5; ++i) {
    AppendLeU32(expected, kElementBytes);
    expected.insert(expected.end(), array.begin() + i * kElementBytes, array.begin() + (i + 1) * kElementBytes);
  }
  EXPECT_EQ(sent.body, expected);

  // Looks into the simulator's store as well as at the message, so a body that was sent correctly
  // but stored differently would still show up.
  const auto stored = dev.Services().Params().Current(7);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->item, item);
  ASSERT_EQ(stored->list.size(), 5u);
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(stored->list[i], Bytes(array.begin() + i * kElementBytes, array.begin() + (i + 1) * kElementBytes));

  // A fresh collector is needed, because index 0 of `got` would still be the item from before the
  // save.
  Blocks again;
  QVNetQueryParamReq requery = QueryReq(7, again);
  ASSERT_EQ(QVNetQueryParam(dev.Conn(), &requery), 1);
  EXPECT_EQ(again.items[0], item);
  EXPECT_EQ(again.elements[2][5], 0xCD);

  // The factory defaults are still the seeded ones.
  Blocks defaults;
  // The default query goes out after the save on purpose: byte 9 of the item must read 0x15 again
  // and not the saved 0xAB.
  QVNetQueryParamReq defaultQuery = QueryReq(7, defaults);
  ASSERT_EQ(QVNetQueryDefaultParam(dev.Conn(), &defaultQuery, 217), 1);
  EXPECT_EQ(defaults.items[0], Block(kItemBytes, 0x10));
}

TEST(ParamE2E, QueryPayloadTravelsLengthPrefixed) {
  Device dev(SeededConfig());
  ASSERT_TRUE(dev.LoggedIn());
  // The payload is a block that carries its own size. The body is therefore 12 bytes: the length
  // 8, then the eight bytes of the block, which start with another 8.
  const Bytes payload = Block(8, 0x77);
  Blocks got;
  QVNetQueryParamReq query = QueryReq(7, got);
  query.payload = payload.data();
  dev.MarkLog();
  ASSERT_EQ(QVNetQueryParam(dev.Conn(), &query), 1);
  devsim::LogEntry sent;
  ASSERT_TRUE(dev.NextMessage(211, 7, sent));
  EXPECT_EQ(sent.body, (Bytes{8, 0, 0, 0, 8, 0, 0, 0, 0x77, 0x78, 0x79, 0x7A}));
}

TEST(ParamE2E, RefusalsAndFailuresGiveTheirResultsAndNoData) {
  Device dev(SeededConfig());
  ASSERT_TRUE(dev.LoggedIn());
  struct Case {
    const char* command;
    int expected;
  };
  // Refusal code 50 is reported as 2 and code 1 as plain failure 0. The ignored request also has
  // to end in 0, and the 500 ms timeout passed below bounds that wait.
  for (const Case& c : {Case{"refuse 211:7 50", 2}, Case{"refuse 211:7 1", 0}, Case{"ignore 211:7", 0}}) {
    ASSERT_EQ(dev.Sim().Command(c.command), "ok");
    Blocks got;
    QVNetQueryParamReq query = QueryReq(7, got, 500);
    EXPECT_EQ(QVNetQueryParam(dev.Conn(), &query), c.expected) << c.command;
    // A failed query must not have made any callback, so a caller never sees partial data along
    // with these results.
    EXPECT_TRUE(got.items.empty() && got.elements.empty()) << c.command;
  }
  // The fill 1 differs from the seeded 0x10, so a save that got through despite its refusal would
  // be visible in the stored item checked below.
  const Bytes item = Block(kItemBytes, 1);
  QVNetSetParamReq save{};
  save.paramType = 7;
  save.header = item.data();
  for (const Case& c : {Case{"refuse 216:7 50", 2}, Case{"refuse 216:7 9", 0}}) {
    ASSERT_EQ(dev.Sim().Command(c.command), "ok");
    EXPECT_EQ(QVNetSetParam(dev.Conn(), &save), c.expected) << c.command;
  }
  EXPECT_EQ(dev.Services().Params().Current(7)->item, Block(kItemBytes, 0x10));  // nothing saved

  Blocks unknown;
  // The seeded configuration has just type 7, so type 8 fails with 0 and not with the 2 that
  // stands for refusal code 50.
  QVNetQueryParamReq query = QueryReq(8, unknown);
  EXPECT_EQ(QVNetQueryParam(dev.Conn(), &query), 0);  // a type the device does not know
  EXPECT_EQ(QVNetQueryParam(nullptr, &query), 0);
  EXPECT_EQ(QVNetQueryParam(dev.Conn(), nullptr), 0);
}

TEST(ParamE2E, AccountWithoutParameterRightsIsRefusedWith2) {
  Device dev(SeededConfig(), "viewer", "view1");
  ASSERT_TRUE(dev.LoggedIn());
  Blocks got;
  QVNetQueryParamReq query = QueryReq(7, got);
  EXPECT_EQ(QVNetQueryParam(dev.Conn(), &query), 2);
  EXPECT_TRUE(got.items.empty());
  JsonReplies replies;
  const std::string text = R"({"get":"net"})";
  // For the same account the JSON query reports 0 where the block query reports 2, so a caller
  // cannot tell missing rights from another failure by this result.
  QVNetJsonParamReq json = JsonReq(text, replies);
  EXPECT_EQ(QVNetQueryParamJson(dev.Conn(), &json), 0);
}

TEST(ParamE2E, CopyingQueryFillsOnlyTheCapacity) {
  Device dev(SeededConfig());
  ASSERT_TRUE(dev.LoggedIn());
  uint8_t item[kItemBytes] = {};
  // There is one row more than the capacity of 3 given below. Its 0xEE fill would be overwritten
  // if the copy ran past the capacity.
  uint8_t list[4][kElementBytes];
  std::memset(list, 0xEE, sizeof list);
  QVNetQueryParamExReq req{};
  req.paramType = 7;
  req.item = item;
  req.itemSize = kItemBytes;
  req.list = list;
  req.listElementSize = kElementBytes;
  req.listCapacity = 3;
  ASSERT_EQ(QVNetQueryParamEx(dev.Conn(), &req), 1);
  EXPECT_EQ(Bytes(item, item + kItemBytes), Block(kItemBytes, 0x10));
  // Index 2 is the last element that fits, and the seeded list has fill 0x60 there. Dropping the
  // remaining two does not turn the result into a failure.
  EXPECT_EQ(Bytes(list[2], list[2] + kElementBytes), Block(kElementBytes, 0x60));
  EXPECT_EQ(list[3][0], 0xEE);  // the fourth and fifth elements were dropped
}

TEST(ParamE2E, SaveExBuildsTheSaveBodyOrSendsTheBlockRaw) {
  Device dev(SeededConfig());
  ASSERT_TRUE(dev.LoggedIn());
  const Bytes item = Block(kItemBytes, 0x21);
  QVNetSetParamExReq built{};
  built.msgType = 216;
  built.msgSubType = 7;
  built.header = item.data();
  // With build set the body is made from the header block, whose length is read from its first
  // field. The raw request further down leaves build at 0.
  built.build = 1;
  // The simulator keeps a message's list when a save brings its leading
  // block alone, as devices do: a list that stays as it was shows that the
  // built body carried no element.
  const auto listBefore = dev.Services().Params().Current(7)->list;
  ASSERT_EQ(QVNetSetParamEx(dev.Conn(), &built), 1);
  EXPECT_EQ(dev.Services().Params().Current(7)->item, item);
  EXPECT_EQ(dev.Services().Params().Current(7)->list, listBefore);

  ASSERT_EQ(dev.Sim().Command("answer 557:4 0"), "ok");
  // Three bytes cannot hold a size field, so msgSize is what tells the raw path how much to send.
  // The body must arrive without any prefix or total.
  const Bytes raw{0xD1, 0xD2, 0xD3};
  QVNetSetParamExReq rawReq{};
  rawReq.msgType = 557;
  rawReq.msgSubType = 4;
  rawReq.header = raw.data();
  rawReq.msgSize = 3;
  dev.MarkLog();
  ASSERT_EQ(QVNetSetParamEx(dev.Conn(), &rawReq), 1);
  devsim::LogEntry sent;
  ASSERT_TRUE(dev.NextMessage(557, 4, sent));
  EXPECT_EQ(sent.body, raw);

  // The defaults through the copying variant.
  uint8_t defaults[kItemBytes] = {};
  // No list destination is given, so the five seeded default elements go nowhere and the call
  // still returns 1. The item has fill 0x10 although the current one was saved with 0x21 above.
  QVNetQueryParamExReq query{};
  query.paramType = 7;
  query.item = defaults;
  query.itemSize = kItemBytes;
  ASSERT_EQ(QVNetQueryDefaultParamEx(dev.Conn(), &query, 217), 1);
  EXPECT_EQ(Bytes(defaults, defaults + kItemBytes), Block(kItemBytes, 0x10));
}

TEST(ParamE2E, TemporaryQueriesParseOrCopyByTheirSubType) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  // Two 8-byte records back to back, without the total and list length that an ordinary query
  // reply has.
  Bytes run = Block(8, 0x10);
  const Bytes second = Block(8, 0x20);
  run.insert(run.end(), second.begin(), second.end());
  ASSERT_EQ(dev.Sim().Command("answer 555:0 0 " + Hex(run)), "ok");
  ASSERT_EQ(dev.Sim().Command("answer 555:3 0 0102030405"), "ok");

  Blocks got;
  // The sub-type stays 0 and no item destination is set, so the reply is parsed as a run of
  // records and handed to the callbacks.
  QVNetTemporaryParamReq req{};
  req.msgType = 555;
  req.itemSize = kItemBytes;
  req.itemCallback = &Blocks::OnItem;
  req.listElementSize = kElementBytes;
  req.listCallback = &Blocks::OnElement;
  req.user = &got;
  ASSERT_EQ(QVNetQueryTemporaryParam(dev.Conn(), &req), 1);
  ASSERT_EQ(got.items.size(), 1u);
  // The 8-byte record is padded with zeros to the 16 bytes asked for, and its size field is
  // rewritten from 8 to 16.
  EXPECT_EQ(got.items[0], (Bytes{16, 0, 0, 0, 0x10, 0x11, 0x12, 0x13, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The list walk starts at the beginning of the run, so the first record is delivered twice: once
  // as the item and once as element 0.
  ASSERT_EQ(got.elements.size(), 2u);
  EXPECT_EQ(got.elements[1], (Bytes{12, 0, 0, 0, 0x20, 0x21, 0x22, 0x23, 0, 0, 0, 0}));

  uint8_t raw[4] = {};
  QVNetTemporaryParamReq rawReq{};
  rawReq.msgType = 555;
  rawReq.msgSubType = 3;
  rawReq.item = raw;
  // The scripted reply has five bytes and the destination four, so the last byte is cut off and
  // the call still succeeds.
  rawReq.itemSize = sizeof raw;
  ASSERT_EQ(QVNetQueryTemporaryParam(dev.Conn(), &rawReq), 1);
  EXPECT_EQ(Bytes(raw, raw + 4), (Bytes{1, 2, 3, 4}));
}

TEST(ParamE2E, JsonTextsSavedAndQueriedSynchronously) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  JsonReplies replies;
  // The spaces after the colons matter: the comparisons below are on the exact text, so parsing
  // and rewriting the JSON on the way would fail them.
  const std::string saved = R"({"set": "net", "Dhcp": false, "Ip": "10.1.2.3"})";
  QVNetJsonParamReq save = JsonReq(saved, replies);
  // This save has no setCallback. Its outcome is the return value, and nothing is added to
  // `replies`.
  EXPECT_EQ(QVNetSetParamJson(dev.Conn(), &save), 1);
  EXPECT_EQ(*dev.Services().Params().Json("net"), saved);

  const std::string ask = R"({"get":"net"})";
  QVNetJsonParamReq query = JsonReq(ask, replies);
  ASSERT_EQ(QVNetQueryParamJson(dev.Conn(), &query), 1);
  // There is no wait here: the synchronous call must have run the callback before it returned. The
  // single entry also shows that the save before it added none.
  EXPECT_EQ(replies.Texts(), std::vector<std::string>{saved});

  // A name that was never saved fails with 0 and makes no callback, so the count stays at the one
  // reply from the query above.
  const std::string unknown = R"({"get":"nothing"})";
  QVNetJsonParamReq missing = JsonReq(unknown, replies);
  EXPECT_EQ(QVNetQueryParamJson(dev.Conn(), &missing), 0);
  EXPECT_EQ(replies.Texts().size(), 1u);
}

TEST(ParamE2E, AsynchronousJsonRepliesArriveByTheirSeq) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  JsonReplies saveReplies;
  const std::string saved = R"({"set":"face","Threshold":80})";
  QVNetJsonParamReq save = JsonReq(saved, saveReplies);
  save.setCallback = &JsonReplies::OnSave;
  ASSERT_NE(QVNetAsyncStartSetParamJson(dev.Conn(), &save), 0u);
  // The start call returns before the result is known, so the collector has to be waited on before
  // its contents are read.
  ASSERT_TRUE(saveReplies.WaitFor(1));
  EXPECT_EQ(saveReplies.Oks(), std::vector<int>{1});

  // One-shot: answered once, then forgotten.
  JsonReplies once;
  const std::string ask = R"({"get":"face"})";
  QVNetJsonParamReq query = JsonReq(ask, once, 1);
  // The returned id is also the Seq of the request's messages, which lets the pushes below address
  // a particular request. 0 is kept for failure to start.
  const uint32_t onceId = QVNetAsyncStartQueryParamJson(dev.Conn(), &query);
  ASSERT_NE(onceId, 0u);
  ASSERT_TRUE(once.WaitFor(1));
  EXPECT_EQ(once.Texts()[0], saved);

  // Kept: every later message with its Seq reaches the callback, whatever
  // its MsgType, until the request is stopped.
  JsonReplies kept;
  QVNetJsonParamReq watch = JsonReq(ask, kept, 0);
  const uint32_t id = QVNetAsyncStartQueryParamJson(dev.Conn(), &watch);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(kept.WaitFor(1));
  const std::string seq = std::to_string(id);
  // "sent=1" tells that the simulator sent the message, not that a callback ran, which is why a
  // wait follows. The hex bodies 7b7d and 5b5d are the texts {} and [].
  EXPECT_EQ(dev.Sim().Command("push-msg 429 " + seq + " 0 7b7d"), "ok sent=1");
  EXPECT_EQ(dev.Sim().Command("push-msg 626 " + seq + " 0 5b5d"), "ok sent=1");
  // Three replies are the answer to the query itself and the two pushes, the second of them with a
  // different MsgType.
  ASSERT_TRUE(kept.WaitFor(3));
  EXPECT_EQ(kept.Texts(), (std::vector<std::string>{saved, "{}", "[]"}));
  // Addresses the one-shot request, which has already had its answer. That nothing arrives can be
  // checked only after the marker save below.
  EXPECT_EQ(dev.Sim().Command("push-msg 429 " + std::to_string(onceId) + " 0 7b7d"), "ok sent=1");

  QVNetAsyncStopQueryParamJson(dev.Conn(), id);
  EXPECT_EQ(dev.Sim().Command("push-msg 429 " + seq + " 0 7b7d"), "ok sent=1");
  // A save request made after the pushes is answered after them: once its
  // reply is in, the pushes have been dispatched too.
  JsonReplies marker;
  QVNetJsonParamReq last = JsonReq(saved, marker);
  last.setCallback = &JsonReplies::OnSave;
  ASSERT_NE(QVNetAsyncStartSetParamJson(dev.Conn(), &last), 0u);
  ASSERT_TRUE(marker.WaitFor(1));
  EXPECT_EQ(kept.Texts().size(), 3u);
  EXPECT_EQ(once.Texts().size(), 1u);

  JsonReplies none;
  // Without a query callback there is nobody to deliver to, so the start is refused with id 0.
  QVNetJsonParamReq noCallback = JsonReq(ask, none);
  noCallback.queryCallback = nullptr;
  EXPECT_EQ(QVNetAsyncStartQueryParamJson(dev.Conn(), &noCallback), 0u);
}

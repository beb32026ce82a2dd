// How an asynchronous reply reaches the entry's callbacks, by kind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sdk/net/conn/ConnReplyDelivery.h"

using namespace qvnet;

namespace {

// Passed to DeliverAsyncReply as the entry's user pointer, so the callbacks below record here.
// Fields that could properly receive 0, such as listCount, ack and ok, start at another value, so
// a callback that never ran can be told from one that delivered 0.
struct Calls {
  std::vector<std::vector<uint8_t>> items;  // item callbacks, in order
  int endMarks = 0;
  int noRight = 0;
  // One counter shared by OnNoRight and the first OnItem call, so the two stored numbers can be
  // compared to see which came first.
  int order = 0, noRightOrder = -1, firstItemOrder = -1;
  const void* listPointer = nullptr;
  uint32_t listCount = 0xFFFF;
  int listCalls = 0;
  uint32_t type = 0;
  uint32_t ack = 0xFFFF;
  int ok = -1;
  std::vector<uint8_t> data;
  int dataCalls = 0;
  bool dataWasNull = false;
};

// A null item is the end mark. For a real item the length comes from its own first four bytes, so
// the copy shows both the size the delivery wrote there and the bytes behind it.
void OnItem(const void* item, void* user) {
  auto* c = static_cast<Calls*>(user);
  if (item == nullptr) {
    ++c->endMarks;
    return;
  }
  uint32_t size;
  std::memcpy(&size, item, 4);
  const auto* p = static_cast<const uint8_t*>(item);
  c->items.emplace_back(p, p + size);
  // Later items leave the counter alone, because the tests compare only the position of the first
  // one.
  if (c->firstItemOrder < 0) c->firstItemOrder = c->order++;
}

// Keeps the pointer itself rather than a copy of the records, so a test can check whether the list
// lies in the payload it passed in.
void OnList(const void* items, uint32_t count, void* user) {
  auto* c = static_cast<Calls*>(user);
  c->listPointer = items;
  c->listCount = count;
  ++c->listCalls;
}

// Adds the flag's value instead of counting calls. A call with noRight at 0 would still take a
// number from the counter.
void OnNoRight(const QueryStatusCallbackInfo* info, void* user) {
  auto* c = static_cast<Calls*>(user);
  c->noRight += info->noRight;
  c->noRightOrder = c->order++;
}

void OnTyped(uint32_t type, const void* data, uint32_t length, void* user) {
  auto* c = static_cast<Calls*>(user);
  c->type = type;
  // Recorded apart from the bytes, since a null pointer and a zero length both leave data empty.
  c->dataWasNull = data == nullptr;
  if (data) c->data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
  ++c->dataCalls;
}

// This callback form carries no type, so 0 is passed on in its place.
void OnData(const void* data, uint32_t length, void* user) { OnTyped(0, data, length, user); }

void OnJsonSet(int ok, const void* data, uint32_t length, void* user) {
  static_cast<Calls*>(user)->ok = ok;
  OnTyped(0, data, length, user);
}

// The payload cannot be copied here because this form brings no length; only its presence is
// noted.
void OnResult(uint32_t ack, const void* payload, void* user) {
  auto* c = static_cast<Calls*>(user);
  c->ack = ack;
  c->dataWasNull = payload == nullptr;
  ++c->dataCalls;
}

// The callback must have the signature that the type, sub-type and kind lead the delivery to call,
// as AnyCallback no longer shows it. The entry keeps a pointer to calls, which must outlive the
// delivery.
AsyncRequestEntry Entry(uint16_t type, uint16_t sub, uint32_t kind, AnyCallback cb, Calls& calls) {
  AsyncRequestEntry e;
  e.head.MsgType = type;
  e.head.MsgSubType = sub;
  e.kind = kind;
  e.callback = cb;
  e.user = &calls;
  return e;
}

// count records of `stride` bytes, each starting with the stride and then
// bytes numbered from the record's index.
std::vector<uint8_t> Records(uint32_t stride, int count) {
  // The stride must be at least 4, because the size field is written into each record whatever the
  // stride is.
  std::vector<uint8_t> p(stride * count);
  for (int i = 0; i < count; ++i) {
    std::memcpy(&p[i * stride], &stride, 4);
    // Byte 5 of record 2 holds 2 * 16 + 5 = 37, so a value shows which record and which offset it
    // came from.
    for (uint32_t b = 4; b < stride; ++b) p[i * stride + b] = static_cast<uint8_t>(i * 16 + b);
  }
  return p;
}

// Appends in the host's byte order. The old size is taken before the resize, as that is where the
// new value goes.
void PutU32(std::vector<uint8_t>& p, uint32_t v) {
  const size_t at = p.size();
  p.resize(at + 4);
  std::memcpy(&p[at], &v, 4);
}

}  // namespace

// The payload is 3 * 32 = 96 bytes. The walk must step by the 32 found in the record, not by the
// 28 the caller receives: with a step of 28, byte 4 of item 1 would be read from offset 32, which
// is record 1's size field, and not from offset 36.
TEST(ReplyDelivery, DetailItemsAtTheDeviceStrideThenTheEndMark) {
  Calls calls;
  const auto payload = Records(32, 3);  // longer records than the 28-byte form
  DeliverAsyncReply(Entry(111, 101, kAsyncKindDetailItems28, ToAnyCallback(&OnItem), calls), 0, payload.data(),
                    payload.size());
  ASSERT_EQ(calls.items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    uint32_t size;
    std::memcpy(&size, calls.items[i].data(), 4);
    // The record arrived with 32 in this field, so the size has to be rewritten for the shortened
    // copy.
    EXPECT_EQ(size, 28u);
    EXPECT_EQ(calls.items[i][4], static_cast<uint8_t>(i * 16 + 4));
    // Offset 27 is the last byte that still fits the caller's form; in record 2 it holds 32 + 27 =
    // 59.
    EXPECT_EQ(calls.items[i][27], static_cast<uint8_t>(i * 16 + 27));
  }
  EXPECT_EQ(calls.endMarks, 1);
}

// The opposite case: 20-byte records go to a caller that reads 48 bytes, so the tail must be
// defined and must not run into the next record.
TEST(ReplyDelivery, ShortRecordsAreZeroFilledToTheCallersForm) {
  Calls calls;
  const auto payload = Records(20, 2);
  DeliverAsyncReply(Entry(112, 101, kAsyncKindDetailItems48, ToAnyCallback(&OnItem), calls), 0, payload.data(),
                    payload.size());
  ASSERT_EQ(calls.items.size(), 2u);
  EXPECT_EQ(calls.items[1].size(), 48u);
  // Offset 19 is the last byte received, 35 in record 1. From offset 20 to 47 the item is filling.
  EXPECT_EQ(calls.items[1][19], static_cast<uint8_t>(16 + 19));
  EXPECT_EQ(calls.items[1][20], 0);
  EXPECT_EQ(calls.items[1][47], 0);
  EXPECT_EQ(calls.endMarks, 1);
}

TEST(ReplyDelivery, OutlineItemsAndEmptyOrZeroStrideReplies) {
  Calls calls;
  const auto payload = Records(12, 4);
  DeliverAsyncReply(Entry(111, 102, kAsyncKindOutlineItems, ToAnyCallback(&OnItem), calls), 0, payload.data(),
                    payload.size());
  EXPECT_EQ(calls.items.size(), 4u);
  EXPECT_EQ(calls.endMarks, 1);

  Calls empty;
  // An empty reply still has to give the end mark, since that is how the caller learns that the
  // search is over.
  DeliverAsyncReply(Entry(111, 101, kAsyncKindDetailItems28, ToAnyCallback(&OnItem), empty), 0, nullptr, 0);
  EXPECT_TRUE(empty.items.empty());
  EXPECT_EQ(empty.endMarks, 1);

  Calls zeroStride;
  // A size field of 0 would never move the walk forward, so it has to stop there and go straight
  // to the end mark.
  std::vector<uint8_t> zeros(64, 0);
  DeliverAsyncReply(Entry(111, 101, kAsyncKindDetailItems28, ToAnyCallback(&OnItem), zeroStride), 0, zeros.data(),
                    zeros.size());
  EXPECT_TRUE(zeroStride.items.empty());
  EXPECT_EQ(zeroStride.endMarks, 1);
}

TEST(ReplyDelivery, ItemListsNeedCallbackAndUserData) {
  Calls calls;
  auto e = Entry(111, 101, kAsyncKindDetailItems28, ToAnyCallback(&OnItem), calls);
  e.user = nullptr;
  const auto payload = Records(28, 2);
  DeliverAsyncReply(e, 0, payload.data(), payload.size());  // would crash if called with a null user
  EXPECT_TRUE(calls.items.empty());
  // Even the end mark is withheld when the entry has no user data.
  EXPECT_EQ(calls.endMarks, 0);
}

TEST(ReplyDelivery, WholeListCountsByTheFirstRecordsSize) {
  // stride, kind, the count handed over (0: refused, the caller would read
  // past the reply).
  struct Case {
    uint32_t stride;
    uint32_t kind;
    uint32_t count;
  };
  // A list is accepted when its stride is at least the size of the caller's form. Records of 56
  // bytes pass for the 28-byte form and count 280 / 56 = 5, while 28-byte records are refused for
  // the 48-byte form.
  for (const Case& c : {Case{28, kAsyncKindDetailArray28, 5}, Case{56, kAsyncKindDetailArray28, 5},
                        Case{48, kAsyncKindDetailArray48, 5}, Case{28, kAsyncKindDetailArray48, 0},
                        Case{24, kAsyncKindDetailArray28, 0}}) {
    SCOPED_TRACE(c.stride);
    Calls calls;
    const auto payload = Records(c.stride, 5);
    DeliverAsyncReply(Entry(111, 101, c.kind, ToAnyCallback(&OnList), calls), 0, payload.data(), payload.size());
    EXPECT_EQ(calls.listCalls, 1);
    EXPECT_EQ(calls.listCount, c.count);
    // An accepted list is the payload itself, not a copy, so its records stay at the device's
    // stride. A refused one still produces one call, with null and 0.
    EXPECT_EQ(calls.listPointer, c.count != 0 ? payload.data() : nullptr);
  }
  Calls outline;
  const auto payload = Records(12, 3);
  DeliverAsyncReply(Entry(111, 102, kAsyncKindOutlineArray, ToAnyCallback(&OnList), outline), 0, payload.data(),
                    payload.size());
  EXPECT_EQ(outline.listCount, 3u);

  Calls none;
  // No payload also leads to one call. The count starts at 0xFFFF, so the 0 seen below was really
  // delivered.
  DeliverAsyncReply(Entry(111, 101, kAsyncKindDetailArray28, ToAnyCallback(&OnList), none), 0, nullptr, 0);
  EXPECT_EQ(none.listCalls, 1);
  EXPECT_EQ(none.listCount, 0u);
  EXPECT_EQ(none.listPointer, nullptr);
}

TEST(ReplyDelivery, NoRightCallbackComesFirstThenTheReply) {
  Calls calls;
  auto e = Entry(111, 101, kAsyncKindDetailItems28, ToAnyCallback(&OnItem), calls);
  e.noRight = &OnNoRight;
  const auto payload = Records(28, 1);
  // Ack 50 is what triggers the noRight callback. It does not replace the normal delivery: the
  // item and the end mark still follow.
  DeliverAsyncReply(e, 50, payload.data(), payload.size());
  EXPECT_EQ(calls.noRight, 1);
  EXPECT_EQ(calls.noRightOrder, 0);
  EXPECT_EQ(calls.firstItemOrder, 1);
  EXPECT_EQ(calls.endMarks, 1);

  Calls other;
  auto e2 = Entry(111, 101, kAsyncKindDetailItems28, ToAnyCallback(&OnItem), other);
  e2.noRight = &OnNoRight;
  // With ack 51 the registered callback stays silent, so having one is not enough to get it
  // called.
  DeliverAsyncReply(e2, 51, nullptr, 0);
  EXPECT_EQ(other.noRight, 0);
}

TEST(ReplyDelivery, ResultKindGetsAckAndPayload) {
  Calls calls;
  const uint8_t body[4] = {1, 2, 3, 4};
  // The ack is handed over as it came, and a nonzero one does not hold back the payload.
  DeliverAsyncReply(Entry(111, 105, kAsyncKindResult, ToAnyCallback(&OnResult), calls), 7, body, sizeof body);
  EXPECT_EQ(calls.ack, 7u);
  EXPECT_FALSE(calls.dataWasNull);
}

TEST(ReplyDelivery, UnpacksBlocksAfterTheSkippedLead) {
  // u32 (unread), u32 L = 12: T follows at offset L + 4 = 16.
  std::vector<uint8_t> p;
  PutU32(p, 0xAAAAAAAA);
  // L counts from its own field at offset 4, so 4 + 12 = 16 skips the two filler words that
  // follow.
  PutU32(p, 12);
  PutU32(p, 0xBBBBBBBB);
  PutU32(p, 0xBBBBBBBB);
  // Area: two blocks. Block = {S, D, D-4 bytes}: S is its stride less 4.
  std::vector<uint8_t> area;
  PutU32(area, 12);  // S: next block 16 bytes on
  PutU32(area, 12);  // D: 12 bytes from the D field on
  PutU32(area, 0x11111111);
  PutU32(area, 0x22222222);
  PutU32(area, 8);
  PutU32(area, 8);
  PutU32(area, 0x33333333);
  // T is the length of the area behind it: one block of 16 bytes and one of 12 make 28.
  PutU32(p, static_cast<uint32_t>(area.size()));
  p.insert(p.end(), area.begin(), area.end());

  Calls calls;
  DeliverAsyncReply(Entry(211, 723, kAsyncKindPlain, ToAnyCallback(&OnTyped), calls), 0, p.data(), p.size());
  ASSERT_EQ(calls.dataCalls, 1);
  // The callback is told the sub-type, 723, and not the message type 211.
  EXPECT_EQ(calls.type, 723u);
  std::vector<uint8_t> expected;
  // S is dropped from the output, while D and the data after it are kept. The blocks leave 12 and
  // 8 bytes, 20 together.
  PutU32(expected, 12);
  PutU32(expected, 0x11111111);
  PutU32(expected, 0x22222222);
  PutU32(expected, 8);
  PutU32(expected, 0x33333333);
  EXPECT_EQ(calls.data, expected);
}

TEST(ReplyDelivery, UnpackingNeverLeavesThePayload) {
  // L pointing past the end: nothing.
  std::vector<uint8_t> farLead;
  PutU32(farLead, 0);
  // Adding 4 to this value still gives an offset far beyond the 12 bytes present, so there is no T
  // to read.
  PutU32(farLead, 0xFFFFFFF0u);
  PutU32(farLead, 0);
  Calls c1;
  DeliverAsyncReply(Entry(211, 723, 0, ToAnyCallback(&OnTyped), c1), 0, farLead.data(), farLead.size());
  EXPECT_EQ(c1.dataCalls, 0);

  // T larger than what follows, and a block whose data runs past it.
  std::vector<uint8_t> p;
  PutU32(p, 0);
  PutU32(p, 4);     // L: T at offset 8
  // Just 20 bytes follow, so the area has to be cut to what is there before the blocks are walked.
  PutU32(p, 1000);  // T
  PutU32(p, 8);     // S: the next block starts 12 bytes on
  PutU32(p, 8);     // D
  PutU32(p, 0x44444444);
  PutU32(p, 4);
  PutU32(p, 200);   // runs past the area: the unpacking ends here
  Calls c2;
  DeliverAsyncReply(Entry(211, 723, 0, ToAnyCallback(&OnTyped), c2), 0, p.data(), p.size());
  ASSERT_EQ(c2.dataCalls, 1);
  // The first block stays although the second is bad: its D of 8 gives the 8 bytes, and the second
  // adds nothing.
  EXPECT_EQ(c2.data.size(), 8u);

  // Overlapping blocks ({0, 4, 100} repeated: 104 bytes kept per 12 bytes
  // walked) cannot make the output outgrow the payload.
  std::vector<uint8_t> q;
  PutU32(q, 0);
  PutU32(q, 4);
  PutU32(q, 400);
  // S = 0 moves the walk 4 bytes on, so the next block begins at the previous D. It reads S = 4
  // and D = 100, and 8 bytes later the pattern starts again. Unlimited, about 25 such rounds would
  // fit and give some 2,600 bytes from a payload of 412.
  for (int i = 0; i < 100; ++i) PutU32(q, i % 3 == 0 ? 0 : i % 3 == 1 ? 4 : 100);
  Calls c3;
  DeliverAsyncReply(Entry(211, 723, 0, ToAnyCallback(&OnTyped), c3), 0, q.data(), q.size());
  ASSERT_EQ(c3.dataCalls, 1);
  // The limit must not throw the whole result away; blocks kept before it is reached are still
  // delivered.
  EXPECT_GT(c3.data.size(), 300u);
  EXPECT_LE(c3.data.size(), q.size());

  // T = 0: nothing. No payload: (723, null, 0).
  std::vector<uint8_t> t0;
  PutU32(t0, 0);
  PutU32(t0, 4);
  PutU32(t0, 0);
  Calls c4;
  DeliverAsyncReply(Entry(211, 723, 0, ToAnyCallback(&OnTyped), c4), 0, t0.data(), t0.size());
  EXPECT_EQ(c4.dataCalls, 0);
  Calls c5;
  // A missing payload is reported with one call, unlike the T of 0 above, which leads to none.
  DeliverAsyncReply(Entry(211, 723, 0, ToAnyCallback(&OnTyped), c5), 0, nullptr, 0);
  EXPECT_EQ(c5.dataCalls, 1);
  EXPECT_EQ(c5.type, 723u);
  EXPECT_TRUE(c5.dataWasNull);
}

TEST(ReplyDelivery, JsonRepliesByKind) {
  const uint8_t accepted[6] = {0x10, 0, 0, 0, 'o', 'k'};
  const uint8_t refused[6] = {0x10, 0, 5, 0, 'n', 'o'};
  struct Case {
    const uint8_t* payload;
    uint32_t length;
    int ok;
  };
  // In the first four bytes, accepted and refused differ only at offset 2, and the nonzero value
  // there gives ok = 0. Three bytes are too few to hold that lead, so a cut reply counts as
  // refused, as does a missing one.
  for (const Case& c : {Case{accepted, 6, 1}, Case{refused, 6, 0}, Case{nullptr, 0, 0}, Case{accepted, 3, 0}}) {
    Calls calls;
    DeliverAsyncReply(Entry(429, 0, kAsyncKindJsonSet, ToAnyCallback(&OnJsonSet), calls), 0, c.payload, c.length);
    EXPECT_EQ(calls.ok, c.ok);
  }
  Calls query;
  DeliverAsyncReply(Entry(429, 0, kAsyncKindPlain, ToAnyCallback(&OnData), query), 0, accepted, sizeof accepted);
  // The plain kind passes the reply on whole, with its first four bytes still in front.
  EXPECT_EQ(query.data, std::vector<uint8_t>(accepted, accepted + 6));
}

TEST(ReplyDelivery, StatusBlockAndPlainReplies) {
  Calls status;
  // Type 367 gets a block built by the delivery even though no payload came: the size 72 at offset
  // 0, the ack at offset 4 and a zero in the last byte.
  DeliverAsyncReply(Entry(367, 0, 0, ToAnyCallback(&OnTyped), status), 9, nullptr, 0);
  EXPECT_EQ(status.type, 367u);
  ASSERT_EQ(status.data.size(), 72u);
  uint32_t size, ack;
  std::memcpy(&size, status.data.data(), 4);
  std::memcpy(&ack, status.data.data() + 4, 4);
  EXPECT_EQ(size, 72u);
  EXPECT_EQ(ack, 9u);
  EXPECT_EQ(status.data[71], 0);

  Calls plain;
  const uint8_t body[3] = {7, 8, 9};
  // Here the payload arrives unchanged under the request's own type.
  DeliverAsyncReply(Entry(626, 0, 0, ToAnyCallback(&OnTyped), plain), 0, body, sizeof body);
  EXPECT_EQ(plain.type, 626u);
  EXPECT_EQ(plain.data, std::vector<uint8_t>(body, body + 3));
}

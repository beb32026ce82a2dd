// The synchronous and asynchronous request tables of a connection.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/net/conn/ConnRequestTables.h"

using namespace qvnet;

namespace {

// Builds a message as if it had been received. Payload space has to be reserved before the copy,
// and null is returned when that fails. An empty body skips the copy.
std::unique_ptr<MsgBuf> Reply(uint16_t type, uint16_t sub, uint32_t seq, std::vector<uint8_t> body = {},
                              uint16_t ack = 0) {
  auto m = std::make_unique<MsgBuf>();
  m->head.MsgType = type;
  m->head.MsgSubType = sub;
  m->head.Seq = seq;
  m->head.AckFlag = ack;
  m->head.MsgSize = static_cast<uint32_t>(body.size());
  if (!m->ReservePayload(0, m->head.MsgSize)) return nullptr;
  if (!body.empty()) std::memcpy(m->Payload(), body.data(), body.size());
  return m;
}

// The record points at the head, event and reply in this same object, so a Waiter must stay where
// it is for as long as the table holds its record.
struct Waiter {
  MsgHeadWrap head{};
  CSysEvent event;
  MsgBuf reply;
  SyncRequestRecord record;
  Waiter(uint16_t type, uint16_t sub, uint32_t seq) {
    head.MsgType = type;
    head.MsgSubType = sub;
    head.Seq = seq;
    event.Init(false, false);
    record.requestHead = &head;
    record.event = &event;
    record.reply = &reply;
  }
};

// User data for the asynchronous entries; the callbacks below note here what reached them.
struct Seen {
  std::vector<uint32_t> types;
  int endMarks = 0;
  int items = 0;
};

void NoteTypeSeen(uint32_t type, const void*, uint32_t, void* user) { static_cast<Seen*>(user)->types.push_back(type); }
// 429 entries are called back as (data, length, user).
void OnJson(const void*, uint32_t, void* user) { static_cast<Seen*>(user)->types.push_back(429); }
void NoteItemSeen(const void* item, void* user) {
  auto* s = static_cast<Seen*>(user);
  if (item) ++s->items;
  else ++s->endMarks;
}

// Picks the callback whose signature fits the entry. The kind is tested first, because it decides
// the form for item lists, and after it type 429, which is called without a type argument. The
// entry keeps a pointer to seen.
AsyncRequestEntry SeenEntry(uint16_t type, uint16_t sub, uint32_t seq, Seen& seen, uint32_t kind = kAsyncKindPlain) {
  AsyncRequestEntry e;
  e.head.MsgType = type;
  e.head.MsgSubType = sub;
  e.head.Seq = seq;
  e.kind = kind;
  if (kind == kAsyncKindDetailItems28) e.callback = ToAnyCallback(&NoteItemSeen);
  else if (type == 429) e.callback = ToAnyCallback(&OnJson);
  else e.callback = ToAnyCallback(&NoteTypeSeen);
  e.user = &seen;
  return e;
}

}  // namespace

TEST(ConnSyncTable, FirstMatchingWaiterTakesADeepCopy) {
  ConnSyncTable table;
  Waiter first(101, 5, 77), second(101, 5, 77), otherSub(101, 6, 77);
  // Added first although its sub-type differs, so the search has to pass over it to reach the
  // right waiter.
  table.Add(&otherSub.record);
  table.Add(&first.record);
  table.Add(&second.record);
  // Ten bytes more than fit inline. A copy that shared the separate area would be left pointing at
  // freed memory after the reset below.
  std::vector<uint8_t> big(kMsgInlineBytes + 10, 0x5A);  // lives in a separate area
  auto msg = Reply(101, 5, 77, big, 3);
  ASSERT_TRUE(msg);
  EXPECT_TRUE(table.Reply(*msg));
  msg.reset();  // the copy must not depend on the received buffer
  EXPECT_TRUE(first.event.Wait(0));
  // One reply serves one waiter: the second asks for the same type, sub-type and Seq and still
  // goes on waiting.
  EXPECT_FALSE(second.event.Wait(0));
  EXPECT_FALSE(otherSub.event.Wait(0));
  // Remove reports whether the record was answered. It returns false for the two below, which were
  // still waiting, and takes them out all the same.
  EXPECT_TRUE(table.Remove(&first.record));
  EXPECT_EQ(first.reply.head.AckFlag, 3);
  ASSERT_EQ(first.reply.PayloadSize(), big.size());
  EXPECT_EQ(first.reply.Payload()[big.size() - 1], 0x5A);
  EXPECT_FALSE(table.Remove(&second.record));
  EXPECT_FALSE(table.Remove(&otherSub.record));
  EXPECT_EQ(table.Size(), 0u);
}

TEST(ConnSyncTable, UnmatchedRepliesAreNotClaimedAndWakeAllFailsWaiters) {
  ConnSyncTable table;
  Waiter w(101, 5, 10);
  table.Add(&w.record);
  // This reply differs from the waiter in Seq alone and the next one in type alone; either is
  // enough to leave it unclaimed.
  EXPECT_FALSE(table.Reply(*Reply(101, 5, 11)));
  EXPECT_FALSE(table.Reply(*Reply(102, 5, 10)));
  // The order of the wait and WakeAll is open here, and both work, because an event set before the
  // wait begins is still seen by it.
  std::thread waiter([&] { EXPECT_TRUE(w.event.Wait(5000)); });
  table.WakeAll();
  waiter.join();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_FALSE(table.Remove(&w.record));  // woken without a reply: failure
}

TEST(ConnSyncTable, ClosingWakesWaitersAndRefusesNewOnesUntilOpened) {
  ConnSyncTable table;
  Waiter before(101, 5, 10), during(101, 5, 11);
  ASSERT_TRUE(table.Add(&before.record));
  // Close wakes those already waiting and empties the table, so a request in progress fails at
  // once instead of running into its timeout.
  table.Close();
  EXPECT_TRUE(before.event.Wait(0));
  EXPECT_FALSE(table.Add(&during.record));
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_FALSE(table.Reply(*Reply(101, 5, 11)));  // nobody waits in a closed table
  EXPECT_FALSE(table.Remove(&before.record));
  table.WakeAll();  // a link ending during the stop leaves the table closed
  EXPECT_FALSE(table.Add(&during.record));
  // Open is what lets requests in again; the record refused twice above can then be added and
  // answered.
  table.Open();
  ASSERT_TRUE(table.Add(&during.record));
  EXPECT_TRUE(table.Reply(*Reply(101, 5, 11)));
  EXPECT_TRUE(table.Remove(&during.record));
}

TEST(ConnAsyncTable, DuplicatesAreRefusedExceptTheReplaceableTypes) {
  ConnAsyncTable table;
  Seen a, b;
  EXPECT_TRUE(table.Add(SeenEntry(301, 0, 5, a)));
  EXPECT_FALSE(table.Add(SeenEntry(301, 0, 5, b)));
  // Type 331 may replace an entry of its own kind, but that does not let it take a Seq held by a
  // 301 entry.
  EXPECT_FALSE(table.Add(SeenEntry(331, 0, 5, b)));  // Seq taken by another type
  EXPECT_TRUE(table.Add(SeenEntry(331, 1, 6, a)));
  EXPECT_TRUE(table.Add(SeenEntry(331, 1, 6, b)));  // replaces
  EXPECT_TRUE(table.Add(SeenEntry(309, 0, 7, a)));
  EXPECT_TRUE(table.Add(SeenEntry(309, 0, 7, b)));
  EXPECT_TRUE(table.Reply(*Reply(331, 1, 6)));
  EXPECT_TRUE(table.Reply(*Reply(309, 0, 7)));
  // A replaced entry leaves without a callback: both replies go to b, and a hears nothing.
  EXPECT_TRUE(a.types.empty());
  EXPECT_EQ(b.types, (std::vector<uint32_t>{331, 309}));
}

TEST(ConnAsyncTable, MatchesOnSeqAlone) {
  ConnAsyncTable table;
  Seen seen, kept;
  ASSERT_TRUE(table.Add(SeenEntry(301, 0, 40, seen)));
  EXPECT_FALSE(table.Reply(*Reply(301, 0, 41)));
  EXPECT_TRUE(seen.types.empty());
  // Neither the type nor the sub-type of the reply is compared; the entry's
  // own request type decides how the reply is handed over.
  EXPECT_TRUE(table.Reply(*Reply(302, 9, 40)));
  EXPECT_EQ(seen.types, std::vector<uint32_t>{301});
  EXPECT_EQ(table.Size(), 0u);

  // A kept 429 entry receives later replies of its Seq whatever their type.
  auto json = SeenEntry(429, 0, 50, kept);
  // With oneShot at 0 a 429 entry stays in the table after a reply, which the size of 1 at the end
  // confirms.
  json.oneShot = 0;
  ASSERT_TRUE(table.Add(json));
  EXPECT_TRUE(table.Reply(*Reply(429, 0, 50)));
  EXPECT_TRUE(table.Reply(*Reply(626, 0, 50)));
  // OnJson writes 429 itself, so the second value shows that the reply of type 626 went through
  // the entry's own callback.
  EXPECT_EQ(kept.types, (std::vector<uint32_t>{429, 429}));
  EXPECT_EQ(table.Size(), 1u);
}

TEST(ConnAsyncTable, WhichEntriesOutliveTheirReply) {
  struct Case {
    uint16_t type;
    uint8_t oneShot;
    bool stays;
  };
  // For 429 the oneShot flag decides. 331 and 309 stay with the flag at 0, while 301 and 626 leave
  // after one reply although their flag is 0 too.
  for (const Case& c : {Case{331, 0, true}, Case{309, 0, true}, Case{429, 0, true}, Case{429, 1, false},
                        Case{301, 0, false}, Case{626, 0, false}}) {
    ConnAsyncTable table;
    Seen seen;
    auto e = SeenEntry(c.type, 0, 3, seen);
    e.oneShot = c.oneShot;
    ASSERT_TRUE(table.Add(e));
    EXPECT_TRUE(table.Reply(*Reply(c.type, 0, 3)));
    // A second identical reply is claimed only if the entry is still there, so the return value
    // shows whether it stayed.
    EXPECT_EQ(table.Reply(*Reply(c.type, 0, 3)), c.stays) << c.type;
    EXPECT_EQ(seen.types.size(), c.stays ? 2u : 1u) << c.type;
  }
}

TEST(ConnAsyncTable, EndAllGivesEveryEntryItsEnd) {
  ConnAsyncTable table;
  Seen search, remote, unpack;
  ASSERT_TRUE(table.Add(SeenEntry(111, 101, 1, search, kAsyncKindDetailItems28)));
  ASSERT_TRUE(table.Add(SeenEntry(626, 0, 2, remote)));
  ASSERT_TRUE(table.Add(SeenEntry(211, 723, 3, unpack)));
  // No reply ever comes for these entries, so each must be ended in its own form: the item list by
  // a null item, the other two by a call with their type, which for 211 is the sub-type 723.
  table.EndAll();
  EXPECT_EQ(search.endMarks, 1);
  EXPECT_EQ(search.items, 0);
  EXPECT_EQ(remote.types, std::vector<uint32_t>{626});
  EXPECT_EQ(unpack.types, std::vector<uint32_t>{723});
  EXPECT_EQ(table.Size(), 0u);
  table.Remove(2);  // removing what is gone is harmless
}

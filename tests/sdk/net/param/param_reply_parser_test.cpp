// The parsers of parameter replies: what the callbacks and destinations see,
// and which malformed replies are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/param/ParamReplyParser.h"

using namespace qvnet;

namespace {

using Bytes = std::vector<uint8_t>;

// The callbacks get no length, so the two sizes must equal those in the sink that is parsed with.
// Sink() sets both together for that reason.
struct Seen {
  std::vector<Bytes> items, elements;
  uint32_t itemSize = 0, elementSize = 0;
};

void OnItem(const void* block, void* user) {
  auto* s = static_cast<Seen*>(user);
  const auto* p = static_cast<const uint8_t*>(block);
  s->items.emplace_back(p, p + s->itemSize);
}
void OnElement(const void* block, void* user) {
  auto* s = static_cast<Seen*>(user);
  const auto* p = static_cast<const uint8_t*>(block);
  s->elements.emplace_back(p, p + s->elementSize);
}

// A device record of `size` bytes: its size, then fill, fill+1, ...
Bytes Record(uint32_t size, uint8_t fill) {
  // The size field is written unconditionally, so `size` must be at least 4. Record(4, x) is a
  // size field with no data behind it.
  Bytes b(size);
  PutLeU32(b.data(), size);
  for (uint32_t i = 4; i < size; ++i) b[i] = static_cast<uint8_t>(fill + i - 4);
  return b;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
void AppendU32(Bytes& out, uint32_t v) { AppendLeU32(out, v); }

// {u32 total}{item}[{u32 L}{{u32 stride}{element padded to stride}}...]
Bytes QueryReply(const Bytes& item, const std::vector<Bytes>& elements, uint32_t pad = 0) {
  // With an 8-byte item, one 8-byte element and no pad, the list length lands at offset 12, the
  // stride at 16 and the element at 20. The total then reads 24 for a body of 28 bytes. The
  // malformed cases below patch these offsets.
  Bytes out(4);
  Append(out, item);
  // Without elements even the list length is left out, which differs from a list of length 0.
  if (!elements.empty()) {
    Bytes list;
    for (const Bytes& e : elements) {
      // The stride counts the padding but not its own four bytes. The 0xEE filler makes it visible
      // if padding ever reaches a callback.
      AppendU32(list, static_cast<uint32_t>(e.size() + pad));
      Append(list, e);
      list.insert(list.end(), pad, 0xEE);
    }
    AppendU32(out, static_cast<uint32_t>(list.size()));
    Append(out, list);
  }
  // Written last because it covers everything behind itself, which is known only once the list is
  // in place.
  PutLeU32(out.data(), static_cast<uint32_t>(out.size() - 4));
  return out;
}

ParamReplySink Sink(Seen& seen, uint32_t type, uint32_t itemSize, uint32_t elementSize, bool list = true) {
  seen.itemSize = itemSize;
  seen.elementSize = elementSize;
  ParamReplySink s;
  s.paramType = type;
  s.itemSize = itemSize;
  s.itemCallback = &OnItem;
  s.elementSize = elementSize;
  s.listCallback = list ? &OnElement : nullptr;
  s.user = &seen;
  return s;
}

// Takes the body by value because the parser gets a writable buffer and may change it while it
// runs. Cases can therefore be const and be reused.
int ParseA(Bytes body, const ParamReplySink& sink) {
  return ParseQueryReply(body.data(), static_cast<uint32_t>(body.size()), sink);
}

}  // namespace

TEST(ParamReplyA, ShortRecordsArePaddedAndLongOnesCutToTheCallersSize) {
  Seen seen;
  // Covers the three situations in one reply: the item grows from 8 to 16 bytes, the first element
  // shrinks from 12 to 8, and the second grows from 4 to 8. With the pad of 4 the strides are 16
  // and 8.
  Bytes body = QueryReply(Record(8, 0x11), {Record(12, 0x21), Record(4, 0x31)}, 4);
  const Bytes original = body;
  ASSERT_EQ(ParseQueryReply(body.data(), static_cast<uint32_t>(body.size()), Sink(seen, 7, 16, 8)), 1);
  ASSERT_EQ(seen.items.size(), 1u);
  EXPECT_EQ(seen.items[0], (Bytes{16, 0, 0, 0, 0x11, 0x12, 0x13, 0x14, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(seen.elements.size(), 2u);
  EXPECT_EQ(seen.elements[0], (Bytes{8, 0, 0, 0, 0x21, 0x22, 0x23, 0x24}));  // in place, size field rewritten
  // The device sent just a size field here and 0xEE filler follows it in the body, so the zeros
  // show that the padding does not come from there.
  EXPECT_EQ(seen.elements[1], (Bytes{8, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(body, original);  // records handed over in place are put back
}

TEST(ParamReplyA, Type524KeepsTheDevicesSizeInShortRecords) {
  Seen seen;
  // The item's size field stays 8 although 16 bytes are handed over, where other types would read
  // 16. This lets the receiver see how much the device really sent.
  ASSERT_EQ(ParseA(QueryReply(Record(8, 0x11), {Record(20, 0x41)}), Sink(seen, 524, 16, 8)), 1);
  EXPECT_EQ(seen.items[0], (Bytes{8, 0, 0, 0, 0x11, 0x12, 0x13, 0x14, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(seen.elements[0], (Bytes{8, 0, 0, 0, 0x41, 0x42, 0x43, 0x44}));  // a long one still reads 8
}

TEST(ParamReplyA, WithoutAListCallbackTheListIsLeftAlone) {
  Seen seen;
  Bytes body = QueryReply(Record(8, 1), {Record(8, 2)});
  body.back() = 0;  // a list it never reads
  ASSERT_EQ(ParseA(body, Sink(seen, 1, 8, 8, false)), 1);
  EXPECT_EQ(seen.items.size(), 1u);
  EXPECT_TRUE(seen.elements.empty());
}

TEST(ParamReplyA, MalformedRepliesFail) {
  struct Case {
    const char* name;
    Bytes body;
    // The item is handed over before the list is looked at. A fault in the list therefore comes
    // after one item callback, a fault in the total or the item before any.
    size_t itemsBefore;  // callbacks made before the failure stay made
  };
  Bytes wrongTotal = QueryReply(Record(8, 1), {});
  // The total claims 9 bytes where 8 follow.
  wrongTotal[0] += 1;
  Bytes itemPastEnd = QueryReply(Record(8, 1), {});
  itemPastEnd[4] = 9;
  Bytes listPastEnd = QueryReply(Record(8, 1), {Record(8, 2)});
  // Twelve bytes remain behind the list length field, so 13 reaches one byte too far.
  PutLeU32(listPastEnd.data() + 12, 13);
  Bytes strideBelowSize = QueryReply(Record(8, 1), {Record(8, 2)});
  // A stride of 7 cannot hold the element, whose own size field says 8.
  PutLeU32(strideBelowSize.data() + 16, 7);
  Bytes elementPastList = QueryReply(Record(8, 1), {Record(8, 2)});
  PutLeU32(elementPastList.data() + 20, 9);
  Bytes strayListByte = QueryReply(Record(8, 1), {});
  strayListByte.push_back(0);
  // The total is corrected after the stray byte is added, so the reply gets past that check and
  // fails on a list length field that has one byte instead of four.
  PutLeU32(strayListByte.data(), static_cast<uint32_t>(strayListByte.size() - 4));
  const Case cases[] = {
      {"empty", {}, 0},
      {"total 0", {0, 0, 0, 0, 8}, 0},
      {"total not MsgSize - 4", wrongTotal, 0},
      {"no room for the item size", {1, 0, 0, 0, 8}, 0},
      {"item past the end", itemPastEnd, 0},
      {"list length past the end", listPastEnd, 1},
      {"stride below the element size", strideBelowSize, 1},
      {"element past the list", elementPastList, 1},
      {"list length field cut short", strayListByte, 1},
  };
  for (const Case& c : cases) {
    Seen seen;
    EXPECT_EQ(ParseA(c.body, Sink(seen, 1, 8, 8)), 0) << c.name;
    EXPECT_EQ(seen.items.size(), c.itemsBefore) << c.name;
    EXPECT_TRUE(seen.elements.empty()) << c.name;
  }
}

TEST(ParamReplyA, EmptyListCallsNothingAndSucceeds) {
  Seen seen;
  Bytes body = QueryReply(Record(8, 1), {});
  // The length field is present but 0, and the total is then updated to 12: 8 for the item and 4
  // for the field.
  AppendU32(body, 0);
  PutLeU32(body.data(), static_cast<uint32_t>(body.size() - 4));
  EXPECT_EQ(ParseA(body, Sink(seen, 1, 8, 8)), 1);
  EXPECT_TRUE(seen.elements.empty());
}

TEST(ParamReplyB, RecordsWithAndWithoutADestination) {
  // Without a destination: a run of 8-byte records from offset 0.
  Seen seen;
  Bytes run = Record(8, 0x10);
  Append(run, Record(8, 0x20));
  // The first record counts as the item and also as the first element, hence one item and two
  // elements from two records. Both are padded from 8 to the 12 bytes asked for.
  ASSERT_EQ(ParseTemporaryReply(run.data(), 16, nullptr, Sink(seen, 0, 12, 12)), 1);
  EXPECT_EQ(seen.items.size(), 1u);
  ASSERT_EQ(seen.elements.size(), 2u);
  EXPECT_EQ(seen.elements[1], (Bytes{12, 0, 0, 0, 0x20, 0x21, 0x22, 0x23, 0, 0, 0, 0}));

  // With one: {u32 c}{record}, then data beyond the caller's item size goes
  // to the extra area behind the capacity field.
  struct Dest {
    // The capacity must sit directly behind the item, at the offset given by the sink's item size.
    // Twelve bytes keep the u32 aligned, so the compiler puts no gap between them.
    uint8_t item[12];
    uint32_t capacity;
    uint8_t extra[4];
  } dest;
  std::memset(&dest, 0xCC, sizeof dest);
  // Set after the memset, which would otherwise overwrite it. The 0xCC left in the other bytes
  // reveals which of them were written.
  dest.capacity = 3;
  Bytes body;
  AppendU32(body, 8);
  Append(body, Record(8, 0x50));
  // The extra data starts at 4 + 12 = 16, counted with the caller's item size and not the record's
  // 8. The zeros fill offsets 12 to 15, and five extra bytes then meet a capacity of 3.
  body.insert(body.end(), 4, 0x00);  // the caller's item is 12 bytes: 4 more
  Append(body, Bytes{0xA1, 0xA2, 0xA3, 0xA4, 0xA5});
  Seen none;
  ParamReplySink sink = Sink(none, 0, 12, 0, false);
  ASSERT_EQ(ParseTemporaryReply(body.data(), static_cast<uint32_t>(body.size()), &dest, sink), 1);
  EXPECT_EQ(Bytes(dest.item, dest.item + 12), (Bytes{12, 0, 0, 0, 0x50, 0x51, 0x52, 0x53, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(dest.extra, dest.extra + 4), (Bytes{0xA1, 0xA2, 0xA3, 0xCC}));  // capacity 3
  // The sink does have an item callback, but with a destination the record is copied there and the
  // callback is not made.
  EXPECT_TRUE(none.items.empty());
}

TEST(ParamReplyB, MalformedRepliesFailAndEmptyOnesSucceed) {
  Seen seen;
  EXPECT_EQ(ParseTemporaryReply(nullptr, 0, nullptr, Sink(seen, 0, 8, 8)), 1);
  // Sixteen bytes of item, matching the sink used in the loop, and a capacity field of 0 behind
  // them.
  uint8_t dest[16 + 4] = {};
  struct Case {
    const char* name;
    Bytes body;
    bool withDestination;
  };
  Bytes zeroRecord = Record(8, 1);
  // A list walk advances by each record's length, so a length of 0 has to be refused or it would
  // stay on the same spot.
  Append(zeroRecord, Bytes{0, 0, 0, 0, 0, 0, 0, 0});
  const Case cases[] = {
      {"c above the item size", {20, 0, 0, 0, 1, 2, 3, 4}, true},
      {"c past the reply", {12, 0, 0, 0, 1, 2, 3, 4}, true},
      {"c does not divide the size", {5, 0, 0, 0, 1, 2, 3, 4}, false},
      {"record of length 0 in the list", zeroRecord, false},
      {"three bytes", {1, 2, 3}, false},
  };
  for (const Case& c : cases) {
    Seen s;
    Bytes body = c.body;
    EXPECT_EQ(ParseTemporaryReply(body.data(), static_cast<uint32_t>(body.size()), c.withDestination ? dest : nullptr,
                                  Sink(s, 0, 16, 8)),
              0)
        << c.name;
  }
}

TEST(ParamReplyRaw, CopiesAtMostTheCallersSizeAndPadsShortReplies) {
  const Bytes reply{1, 2, 3, 4, 5, 6};
  uint8_t dest[8];
  std::memset(dest, 0xCC, sizeof dest);
  Seen seen;
  ParamReplySink sink = Sink(seen, 0, 4, 0, false);
  // Sink() always sets an item callback, so it is removed to leave the null destination below as
  // the one thing that decides.
  sink.itemCallback = nullptr;
  EXPECT_EQ(CopyRawReply(reply.data(), 6, dest, sink), 1);
  EXPECT_EQ(Bytes(dest, dest + 8), (Bytes{1, 2, 3, 4, 0xCC, 0xCC, 0xCC, 0xCC}));
  EXPECT_EQ(CopyRawReply(reply.data(), 6, nullptr, sink), 0);  // nowhere to go
  EXPECT_EQ(CopyRawReply(nullptr, 0, nullptr, sink), 1);       // empty reply

  // Here a callback takes the place of the destination. The six bytes are padded to eight with
  // zeros, and the first four stay as sent: a raw copy has no size field to rewrite.
  ParamReplySink padded = Sink(seen, 0, 8, 0, false);
  EXPECT_EQ(CopyRawReply(reply.data(), 6, nullptr, padded), 1);
  EXPECT_EQ(seen.items.back(), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
}

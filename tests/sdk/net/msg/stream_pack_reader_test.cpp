// The buffered pack reader of stream sockets: packs written in pieces of any
// size, or several in one write, come out whole and in order; what the
// pack-by-pack reader refuses, it refuses.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstring>
#include <thread>

#include "MsgTestUtil.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"
#include "sdk/net/msg/StreamPackReader.h"

using namespace qvnet;

using msgtest::Pattern;
using msgtest::SocketPair;
using msgtest::WriteAll;

namespace {

struct SentPack {
  PackHead head;
  std::vector<uint8_t> body;  // extension, then data
};

// Joins the packs as they travel: each head is copied byte for byte from memory, followed directly
// by its body.
std::vector<uint8_t> Wire(const std::vector<SentPack>& packs) {
  std::vector<uint8_t> wire;
  for (const SentPack& p : packs) {
    const auto* h = reinterpret_cast<const uint8_t*>(&p.head);
    wire.insert(wire.end(), h, h + sizeof p.head);
    wire.insert(wire.end(), p.body.begin(), p.body.end());
  }
  return wire;
}

SentPack MakePack(uint32_t frameNo, uint16_t packNo, uint16_t packNum, uint8_t extWords, uint16_t size) {
  SentPack p;
  // The extension length counts 4-byte words and sits above the two low bits of the first byte: 63
  // words give 63 << 2 = 252, which still fits. The size is not checked, so packs that a reader
  // must refuse can be built as well.
  p.head = PackHead{static_cast<uint8_t>(extWords << 2), kPackTypeMedia, packNum, frameNo, packNo, size};
  // The second argument differs from pack to pack, since packNo stays below 131 here. Swapped or
  // shifted bodies therefore show up in the comparison.
  p.body = Pattern(4u * extWords + size, frameNo * 131u + packNo);
  return p;
}

// Writes the wire in pieces whose sizes cycle through `pieces`, then closes.
void WriteInPieces(int fd, const std::vector<uint8_t>& wire, const std::vector<size_t>& pieces) {
  size_t at = 0;
  for (size_t i = 0; at < wire.size(); ++i) {
    // The last piece is cut to what is left. Each entry of `pieces` must be above 0, or a cycle of
    // zeros would never advance.
    const size_t n = std::min(pieces[i % pieces.size()], wire.size() - at);
    if (!WriteAll(fd, wire.data() + at, n)) return;
    at += n;
  }
  // Ends the sending direction alone, so the reader sees the end of the stream while the
  // descriptor stays with the pair.
  shutdown(fd, SHUT_WR);
}

}  // namespace

TEST(StreamPackReader, PacksSplitAnywhereComeOutWholeAndInOrder) {
  // Sizes from empty to the largest pack, extensions up to 63 words: enough
  // bytes that the buffer's end is crossed many times.
  std::vector<SentPack> packs;
  const uint16_t sizes[] = {0, 1, 1400, 8192, 333, 8191, 4096, 12};
  for (uint32_t frame = 0; frame < 60; ++frame) {
    // Frames cycle through 1, 2, 3 and 4 packs, 150 packs in all. Frame 9, for example, has two:
    // pack 0 with 63 extension words and 1 data byte, pack 1 with no extension and 1400 bytes.
    const uint16_t count = static_cast<uint16_t>(1 + frame % 4);
    for (uint16_t no = 0; no < count; ++no)
      packs.push_back(MakePack(frame, no, count, static_cast<uint8_t>((frame * 7 + no) % 64), sizes[(frame + no) % 8]));
  }
  const std::vector<uint8_t> wire = Wire(packs);
  // The first piece of a single byte splits a head, the big ones carry many packs at once, and the
  // last cycle hands over the whole wire in one call.
  const std::vector<std::vector<size_t>> pieceCycles = {{1, 5, 3000}, {7, 13, 4096}, {65536 + 17}, {wire.size()}};
  for (const auto& pieces : pieceCycles) {
    SocketPair pair;
    QVSyncSocketWrapper socket;
    socket.Attach(pair.Release(0), QVTransport::Tcp);
    const int writeEnd = pair.fd(1);
    // The wire is several hundred kilobytes and may not fit the socket's buffers, so it is written
    // while the reader drains it. The lambda holds references to this round's variables, hence the
    // join at its end.
    std::thread writer([&] { WriteInPieces(writeEnd, wire, pieces); });
    StreamPackReader reader(socket);
    auto pack = std::make_unique<PackBuf>();
    for (size_t i = 0; i < packs.size(); ++i) {
      ASSERT_EQ(reader.Next(*pack), 1) << "pack " << i << ", first piece " << pieces[0];
      EXPECT_EQ(std::memcmp(&pack->head, &packs[i].head, sizeof pack->head), 0) << i;
      EXPECT_EQ(std::vector<uint8_t>(pack->data, pack->data + packs[i].body.size()), packs[i].body) << i;
    }
    EXPECT_EQ(reader.Next(*pack), 0) << "the stream has ended";
    writer.join();
  }
}

TEST(StreamPackReader, StopsAtAPackThePackByPackReaderRefuses) {
  struct Case {
    const char* name;
    SentPack bad;
  } cases[] = {
      {"PackNo equal to PackNum", MakePack(5, 2, 2, 0, 10)},
      {"PackSize 8193", MakePack(5, 0, 1, 0, 8193)},
  };
  for (const Case& c : cases) {
    // The bad pack stands between two good ones: the first must still come out, and nothing after
    // it. Both cases are one step over the limit, as PackNo runs from 0 to PackNum - 1 and a size
    // of 8192 is accepted in the test above.
    const std::vector<uint8_t> wire = Wire({MakePack(4, 0, 1, 1, 100), c.bad, MakePack(6, 0, 1, 0, 100)});
    for (int perPack : {0, 1}) {
      SocketPair pair;
      QVSyncSocketWrapper socket;
      socket.Attach(pair.Release(0), QVTransport::Tcp);
      // The whole wire stays below 9 KB, so it is written before anything reads.
      ASSERT_TRUE(WriteAll(pair.fd(1), wire.data(), wire.size()));
      auto pack = std::make_unique<PackBuf>();
      StreamPackReader reader(socket);
      // Sends both readers through the same expectations. Each run has its own pair because the
      // buffered reader may take more bytes from the socket than the pack it returns.
      auto next = [&] { return perPack ? socket.RecvPack(*pack) : reader.Next(*pack); };
      EXPECT_EQ(next(), 1) << c.name;
      EXPECT_EQ(next(), 0) << c.name << (perPack ? " (pack by pack)" : " (buffered)");
    }
  }
}

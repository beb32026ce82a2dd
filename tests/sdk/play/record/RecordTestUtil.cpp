/*
 * Builds frames as plain byte blocks, a QVFrameHead followed by its payload, so that tests can
 * compare what they wrote with what they read by vector equality. WriteAll and NextFrame carry
 * such blocks through the record file interface, and HeadOf takes the header back out. Payloads
 * come from a seeded generator and are the same on each run. FindBox looks into finished MP4 files
 * without using the code under test.
 */
#include "RecordTestUtil.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "support/ChildProcess.h"
#include "sdk/base/FrameHeadUtil.h"

namespace rectest {

QVFrameHead VideoHead(uint8_t type, uint32_t frameNo, uint64_t timeUs, uint32_t payloadSize, uint8_t encodeType) {
  QVFrameHead head = QVMakeFrameHead(type, encodeType, frameNo, payloadSize, timeUs);
  head.ChannelFlags = 3;
  head.VideoHead.Width = 352;
  head.VideoHead.Height = 288;
  head.VideoHead.FrameRate = 25;
  return head;
}

QVFrameHead VFrameHead(uint32_t frameNo, uint16_t distance, uint64_t timeUs, uint32_t payloadSize) {
  QVFrameHead head = VideoHead(kQVFrameV, frameNo, timeUs, payloadSize);
  QVSetReferenceDistance(head, distance);
  return head;
}

// payloadSize covers the whole frame and packLen one pack in it, so 492 and 164 describe three
// packs.
QVFrameHead AudioHead(uint32_t frameNo, uint64_t timeUs, uint32_t payloadSize, uint16_t packLen, uint8_t encodeType) {
  QVFrameHead head = QVMakeFrameHead(kQVFrameA, encodeType, frameNo, payloadSize, timeUs);
  head.AudioHead.SampleRate = 8000;
  head.AudioHead.Channels = 1;
  head.AudioHead.BitsPerSample = 16;
  head.AudioHead.PackLen = packLen;
  return head;
}

Bytes Frame(const QVFrameHead& head, const Bytes& payload) {
  Bytes out(sizeof head + payload.size());
  std::memcpy(out.data(), &head, sizeof head);
  // An empty vector may return a null data pointer, which memcpy must not get even for zero bytes.
  if (!payload.empty()) std::memcpy(out.data() + sizeof head, payload.data(), payload.size());
  return out;
}

Bytes Pattern(size_t size, uint32_t seed) {
  Bytes out(size);
  // The + 1 turns seed 0 into state 1. A state of 0 would stay 0 through the shifts and make each
  // byte 0x80.
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x | 0x80);  // never 00 or 01: no start codes inside
  }
  return out;
}

Bytes AnnexBPayload(size_t size, uint8_t nalHeader, uint32_t seed) {
  Bytes out = Pattern(size, seed);
  // The start code and NAL header are part of size, so the body has size - 5 bytes. Below 5 bytes
  // there is no room for them and the plain pattern is returned.
  if (size >= 5) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    out[4] = nalHeader;
  }
  return out;
}

int WriteAll(CBaseRecordFile& file, const std::vector<Bytes>& frames) {
  for (const Bytes& frame : frames) {
    uint32_t size = static_cast<uint32_t>(frame.size());
    const int rc = file.WriteFrame(frame.data(), &size);
    if (rc < 0) return rc;
  }
  return 0;
}

int NextFrame(CBaseRecordFile& file, Bytes& frame) {
  // Kept between calls so that its memory is reused. It can be longer than the current frame,
  // hence the cut to size; on failure the caller's frame stays as it was.
  static thread_local Bytes buffer;
  uint32_t size = 0;
  const int rc = file.ReadNextFrame(buffer, &size);
  if (rc == kRecordOk) frame.assign(buffer.begin(), buffer.begin() + size);
  return rc;
}

// The end of the file and a read error both just end the list, so callers must compare its
// contents or count.
std::vector<Bytes> ReadAll(CBaseRecordFile& file) {
  std::vector<Bytes> frames;
  Bytes frame;
  while (NextFrame(file, frame) == kRecordOk) frames.push_back(frame);
  return frames;
}

// A block shorter than the header leaves the missing fields zero. The result is a copy, so changes
// to it do not reach the frame.
QVFrameHead HeadOf(const Bytes& frame) {
  QVFrameHead head;
  std::memset(&head, 0, sizeof head);
  std::memcpy(&head, frame.data(), std::min(frame.size(), sizeof head));
  return head;
}

Bytes Unpadded(Bytes frame) {
  frame.resize(40 + HeadOf(frame).FrameSize);
  return frame;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bool(out);
}

std::string Run(const std::vector<std::string>& argv, bool* ok) {
  std::string out;
  const int rc = qvtest::runProcess(argv, &out);
  if (ok) *ok = rc == 0;
  return out;
}

std::vector<Bytes> FixtureFrames(const std::string& name) {
  std::vector<Bytes> frames;
  for (const qvtest::MediaFrame& f : qvtest::loadFrameFile(qvtest::fixturePath(name + ".qvframes")))
    frames.push_back(f.bytes());
  return frames;
}

std::vector<Bytes> Interleave(const std::vector<Bytes>& first, const std::vector<Bytes>& second) {
  std::vector<Bytes> out;
  size_t a = 0, b = 0;
  while (a < first.size() || b < second.size()) {
    // Both lists must already be in time order. Times 0, 40 merged with 0, 20 give first 0, second
    // 0, second 20, first 40.
    if (b >= second.size() || (a < first.size() && HeadOf(first[a]).Time <= HeadOf(second[b]).Time))
      out.push_back(first[a++]);
    else
      out.push_back(second[b++]);
  }
  return out;
}

Bytes FindBox(const Bytes& file, const char* type) {
  // Walk the tree through the containers that lead to sample entries.
  static const char* const kContainers[] = {"moov", "trak", "mdia", "minf", "stbl", "dinf"};
  struct Range {
    size_t begin, end;
  };
  std::vector<Range> todo{{0, file.size()}};
  // Each range is scanned to its end before the containers found in it are opened, last one first.
  // A type present in two trak boxes is therefore returned from the later one.
  while (!todo.empty()) {
    Range r = todo.back();
    todo.pop_back();
    size_t at = r.begin;
    while (at + 8 <= r.end) {
      // Box sizes are big-endian and include the header. The value 1 means that the real size
      // follows as 64 bits, which makes the header 16 bytes.
      uint64_t size = (uint64_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
      size_t header = 8;
      if (size == 1 && at + 16 <= r.end) {
        size = 0;
        for (int i = 0; i < 8; ++i) size = (size << 8) | file[at + 8 + i];
        header = 16;
      }
      // A size below the header length, 0 included, would keep the walk from moving on properly.
      // It ends this range, and the remaining ones are still searched.
      if (size < header || at + size > r.end) break;
      const char* boxType = reinterpret_cast<const char*>(&file[at + 4]);
      if (std::memcmp(boxType, type, 4) == 0) return Bytes(file.begin() + at, file.begin() + at + size);
      for (const char* c : kContainers)
        if (std::memcmp(boxType, c, 4) == 0) todo.push_back({at + header, at + size});
      // Sample descriptions hold entries; video entries hold their configuration box.
      if (std::memcmp(boxType, "stsd", 4) == 0) todo.push_back({at + header + 8, at + size});
      // Child boxes of a video sample entry begin 86 bytes in, after 8 bytes of box header and 78
      // of fixed fields.
      for (const char* entry : {"avc1", "hvc1", "hev1"})
        if (std::memcmp(boxType, entry, 4) == 0 && size > 86) todo.push_back({at + 86, at + size});
      at += size;
    }
  }
  return {};
}

}  // namespace rectest

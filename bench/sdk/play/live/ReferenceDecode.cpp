/*
 * Keeps copies of the video frames of each stream and decodes them with plain libavcodec to
 * measure the CPU time that decoding alone takes. Add copies payloads into slabs from each
 * stream's first key frame on. Decode and DecodePacedOnThreads work on what was stored, while
 * StartAlongside runs a thread that decodes frames as Add logs them, until FinishAlongside joins
 * it and returns its result. Each stream has its own mutex, and the log shared with the alongside
 * thread has another.
 */
#include "ReferenceDecode.h"

#include <pthread.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "sdk/base/QVFrameHead.h"

namespace {

// CPU time of the calling thread only, so sleeping and waiting on a lock do not count.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Every type other than the three H.265 ones is treated as H.264.
AVCodecID CodecOf(int encodeType) {
  switch (encodeType) {
    case kQVVideoH265Kit:
    case kQVVideoH265:
    case kQVVideoH265b:
      return AV_CODEC_ID_HEVC;
    default:
      return AV_CODEC_ID_H264;
  }
}

AVCodecContext* OpenReferenceDecoder(int encodeType) {
  const AVCodec* codec = avcodec_find_decoder(CodecOf(encodeType));
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!context) return nullptr;
  // Keeps decoding on the calling thread; work done by helper threads would be missed by
  // ThreadCpuSeconds.
  context->thread_count = 1;
  if (avcodec_open2(context, codec, nullptr) < 0) {
    // Also sets context to null, so the caller gets null on this path too.
    avcodec_free_context(&context);
    std::fprintf(stderr, "live_path_bench: the reference decoder does not open\n");
  }
  return context;
}

// One frame into its decoder, every picture out.
void DecodeOne(AVCodecContext* context, AVPacket* packet, AVFrame* picture, const uint8_t* bytes, size_t size,
               FrameCapture::Result& r) {
  packet->data = const_cast<uint8_t*>(bytes);
  packet->size = static_cast<int>(size);
  // A refused packet is left out of the frame count.
  if (avcodec_send_packet(context, packet) < 0) return;
  ++r.frames;
  while (avcodec_receive_frame(context, picture) == 0) ++r.pictures;
}

constexpr size_t kSlabBytes = size_t(8) << 20;
constexpr size_t kPayloadAlign = 64;
constexpr size_t kFramesReserved = 4096;  // a few minutes of one stream

}  // namespace

FrameCapture::Slab::Slab(size_t bytes) {
  void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return;
  m_base = static_cast<uint8_t*>(base);
  m_bytes = bytes;
}

FrameCapture::Slab::~Slab() {
  if (m_base != nullptr) munmap(m_base, m_bytes);
}

// Hands out the next piece, with its start rounded up to 64 bytes: after 100 used bytes the next
// piece starts at 128. Pieces are never given back singly; they last as long as the slab.
uint8_t* FrameCapture::Slab::Take(size_t bytes) {
  const size_t start = (m_used + kPayloadAlign - 1) / kPayloadAlign * kPayloadAlign;
  // start is compared first, so the subtraction cannot wrap below zero.
  if (m_base == nullptr || start > m_bytes || bytes > m_bytes - start) return nullptr;
  m_used = start + bytes;
  return m_base + start;
}

FrameCapture::FrameCapture(size_t streams) {
  for (size_t i = 0; i < streams; ++i) {
    m_streams.push_back(std::make_unique<Stream>());
    // Room made in advance spares Add from moving the list while it holds the stream's lock.
    m_streams.back()->frames.reserve(kFramesReserved);
  }
}

void FrameCapture::Add(size_t stream, const uint8_t* frame, size_t bytes) {
  if (!m_on.load() || bytes < kQVFrameHeadSize) return;
  QVFrameHead head;
  std::memcpy(&head, frame, sizeof head);
  if (head.FrameType != kQVFrameI && head.FrameType != kQVFrameP && head.FrameType != kQVFrameV) return;
  Stream& s = *m_streams.at(stream);
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.started) {
    // Decoding can only begin at a key frame, so earlier frames are dropped. The codec is taken
    // from this frame and kept for the whole stream.
    if (head.FrameType != kQVFrameI) return;
    s.started = true;
    s.codec = head.EncodeType;
  }
  const size_t size = bytes - kQVFrameHeadSize;
  const size_t room = size + AV_INPUT_BUFFER_PADDING_SIZE;  // the decoder may read past the end
  uint8_t* to = s.slabs.empty() ? nullptr : s.slabs.back()->Take(room);
  if (to == nullptr) {
    // A frame larger than a slab gets a slab of its own size. Earlier slabs stay where they are,
    // so payload pointers remain valid.
    s.slabs.push_back(std::make_unique<Slab>(std::max(kSlabBytes, room)));
    to = s.slabs.back()->Take(room);
    if (to == nullptr) return;  // out of memory: the reference misses this frame
  }
  // Only the payload is copied. The padding behind it stays zero, as fresh anonymous memory is,
  // and libavcodec wants it zeroed.
  std::memcpy(to, frame + kQVFrameHeadSize, size);
  Payload copy;
  // One counter for all streams, so Decode can restore the order across them.
  copy.arrival = m_arrivals.fetch_add(1);
  copy.bytes = to;
  copy.size = size;
  s.frames.push_back(copy);
  if (m_alongside.joinable()) {
    // Taken while the stream's mutex is held; code that needs both has to lock them in this order.
    std::lock_guard<std::mutex> logLock(m_arrivalMutex);
    m_arrivalLog.push_back({stream, s.codec, to, size});
    m_arrived.notify_one();
  }
}

uint64_t FrameCapture::Frames() const {
  uint64_t n = 0;
  for (const auto& s : m_streams) {
    std::lock_guard<std::mutex> lock(s->mutex);
    n += s->frames.size();
  }
  return n;
}

// Decodes everything stored on the calling thread, with one decoder per stream. Depending on
// order, the frames go in as they arrived across the streams or one stream after another.
FrameCapture::Result FrameCapture::Decode(Order order) const {
  Result r;
  struct Turn {
    uint64_t arrival;
    size_t stream;
    const Payload* frame;
  };
  std::vector<Turn> turns;
  std::vector<AVCodecContext*> contexts(m_streams.size(), nullptr);
  for (size_t i = 0; i < m_streams.size(); ++i) {
    const Stream& s = *m_streams[i];
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.frames.empty()) continue;
    AVCodecContext* context = OpenReferenceDecoder(s.codec);
    if (!context) continue;
    contexts[i] = context;
    // The pointers are used after the lock is released, so no Add may grow the list while Decode
    // runs.
    for (const Payload& frame : s.frames) turns.push_back({frame.arrival, i, &frame});
  }
  if (order == Order::kArrival)
    std::sort(turns.begin(), turns.end(), [](const Turn& a, const Turn& b) { return a.arrival < b.arrival; });

  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  // Read after the decoders are opened, so opening them is not counted.
  const double before = ThreadCpuSeconds();
  for (const Turn& turn : turns) {
    AVCodecContext* context = contexts[turn.stream];
    if (!context) continue;
    DecodeOne(context, packet, picture, turn.frame->bytes, turn.frame->size, r);
  }
  for (AVCodecContext* context : contexts) {
    if (!context) continue;
    // A null packet starts draining, which brings out the pictures the decoder still holds back
    // for reordering.
    avcodec_send_packet(context, nullptr);
    while (avcodec_receive_frame(context, picture) == 0) ++r.pictures;
  }
  r.cpuSeconds = ThreadCpuSeconds() - before;
  for (AVCodecContext*& context : contexts) avcodec_free_context(&context);
  av_frame_free(&picture);
  av_packet_free(&packet);
  return r;
}

void FrameCapture::StartAlongside() {
  m_alongside = std::thread([this] { DecodeAlongside(); });
  m_alongsideHandle = m_alongside.native_handle();
}

// Gives 0 when the thread was not started or has already been joined.
double FrameCapture::AlongsideThreadCpuSeconds() const {
  clockid_t clock;
  timespec ts{};
  if (!m_alongside.joinable() || pthread_getcpuclockid(m_alongsideHandle, &clock) != 0 ||
      clock_gettime(clock, &ts) != 0)
    return 0;
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

FrameCapture::Result FrameCapture::FinishAlongside() {
  if (!m_alongside.joinable()) return Result{};
  {
    std::lock_guard<std::mutex> lock(m_arrivalMutex);
    // Set under the mutex so that the waiting thread cannot miss it.
    m_alongsideEnds = true;
    m_arrived.notify_one();
  }
  m_alongside.join();
  return m_alongsideResult;
}

void FrameCapture::DecodeAlongside() {
  std::vector<AVCodecContext*> contexts(m_streams.size(), nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  Result r;
  size_t next = 0;
  std::vector<Arrival> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_arrivalMutex);
      m_arrived.wait(lock, [&] { return next < m_arrivalLog.size() || m_alongsideEnds; });
      // The end flag alone does not stop the loop: entries still in the log are decoded first.
      if (next == m_arrivalLog.size()) break;
      // The new entries are copied out so that decoding runs without the lock and Add is not held
      // up.
      batch.assign(m_arrivalLog.begin() + static_cast<std::ptrdiff_t>(next), m_arrivalLog.end());
      next = m_arrivalLog.size();
    }
    const double before = ThreadCpuSeconds();
    for (const Arrival& a : batch) {
      AVCodecContext*& context = contexts[a.stream];
      // Opened at the stream's first frame, so here the opening counts as CPU time, unlike in
      // Decode.
      if (!context) context = OpenReferenceDecoder(a.codec);
      if (context) DecodeOne(context, packet, picture, a.bytes, a.size, r);
    }
    r.cpuSeconds += ThreadCpuSeconds() - before;
  }
  for (AVCodecContext*& context : contexts) avcodec_free_context(&context);
  av_frame_free(&picture);
  av_packet_free(&packet);
  m_alongsideResult = r;
}

// Gives each stream a thread and feeds its frames at the given interval, as in live use. CPU time
// is taken per thread and summed, without the sleeps between frames.
FrameCapture::Result FrameCapture::DecodePacedOnThreads(uint64_t intervalUs) const {
  const size_t n = m_streams.size();
  std::vector<Result> results(n);
  std::vector<std::thread> threads;
  threads.reserve(n);
  // Every thread is up before the first frame is due.
  const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  for (size_t i = 0; i < n; ++i) {
    threads.emplace_back([this, i, n, intervalUs, start, &results] {
      const Stream& s = *m_streams[i];
      // Held until the stream is finished, so an Add to it would block that long.
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.frames.empty()) return;
      AVCodecContext* context = OpenReferenceDecoder(s.codec);
      if (!context) return;
      AVPacket* packet = av_packet_alloc();
      AVFrame* picture = av_frame_alloc();
      const double before = ThreadCpuSeconds();
      // Spreads the streams over one interval: with 4 streams and 40000 us, stream 1 starts 10 ms
      // after stream 0.
      const auto first = start + std::chrono::microseconds(intervalUs * i / n);
      for (size_t k = 0; k < s.frames.size(); ++k) {
        // Due times count from first, so one late frame does not delay the whole schedule.
        std::this_thread::sleep_until(first + std::chrono::microseconds(intervalUs * k));
        DecodeOne(context, packet, picture, s.frames[k].bytes, s.frames[k].size, results[i]);
      }
      results[i].cpuSeconds = ThreadCpuSeconds() - before;
      av_frame_free(&picture);
      av_packet_free(&packet);
      avcodec_free_context(&context);
    });
  }
  Result r;
  for (size_t i = 0; i < n; ++i) {
    // results[i] is written by its own thread without a lock, so it is read only after the join.
    threads[i].join();
    r.frames += results[i].frames;
    r.pictures += results[i].pictures;
    r.cpuSeconds += results[i].cpuSeconds;
  }
  return r;
}

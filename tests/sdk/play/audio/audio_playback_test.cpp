// Playback through AudioRenderWrapper on the test backend: what reaches the
// "sound card" is checked byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioFrames.h"
#include "FfmpegReference.h"
#include "fixtures/MediaFixtures.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/audio/AudioRenderWrapper.h"
#include "sdk/play/seams/TestAudioBackend.h"
#include "sdk/play/audio/codec/g711.h"
#include "sdk/play/audio/codec/g726.h"

using namespace audiotest;

namespace {

// Encodes count samples of the tone signal from offset on. The signal depends only on the sample
// index, so alawCodes(640, 960) carries on exactly where alawCodes(960) ends.
std::vector<uint8_t> alawCodes(size_t count, size_t offset = 0) {
  const std::vector<int16_t> pcm = makeToneSignal(count + offset);
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = g711_alaw_encode(pcm[offset + i]);
  return out;
}

// Gives the bytes expected at the device; each code becomes one 16-bit sample, so 320 codes give
// 640 bytes.
std::vector<uint8_t> decodeAlaw(const std::vector<uint8_t>& codes) {
  std::vector<int16_t> pcm(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) pcm[i] = g711_alaw_decode(codes[i]);
  return toBytes(pcm);
}

// Each test gets a new backend and wrapper, so output numbers start at 0 and rise by one whenever
// an output is opened.
class Playback : public ::testing::Test {
 protected:
  std::shared_ptr<TestAudioBackend> backend = std::make_shared<TestAudioBackend>(10.0);
  AudioRenderWrapper wrapper{backend};

  int feed(const AudioFrameLayout& layout, const std::vector<uint8_t>& codec) {
    const std::vector<uint8_t> frame = makeAudioFrame(layout, codec);
    // The frame is a local vector that is freed on return, so Update must be done with its bytes
    // by then.
    return wrapper.Update(head(frame), frame.size());
  }
  // Waits for sound and not for chunks: the silence an idle queue plays does not count towards the
  // bytes.
  bool waitForSound(size_t output, size_t bytes) {
    return backend->WaitUntil([&] { return backend->PlayedSoundBytes(output) >= bytes; }, kAudioWaitMs);
  }
  bool waitForGain(size_t output, float gain) { return waitForLastGain(*backend, output, gain, kAudioWaitMs); }
};

}  // namespace

TEST_F(Playback, CushionThenChunksOf960Bytes) {
  const std::vector<uint8_t> codes = alawCodes(960);
  AudioFrameLayout layout;  // 8000 Hz, mono, 16 bits, A-law, PackLen 160, no prefix
  // Each part decodes to 640 bytes, so two parts leave 1280 waiting, below the 1920 needed to
  // start.
  for (int i = 0; i < 2; ++i) {
    const std::vector<uint8_t> part(codes.begin() + i * 320, codes.begin() + (i + 1) * 320);
    EXPECT_EQ(feed(layout, part), 0);
    EXPECT_EQ(backend->OutputCount(), 0u) << "nothing is written before 1920 bytes are buffered";
  }
  ASSERT_NE(wrapper.PlaybackDevice(), nullptr);
  // The third part brings the buffer to exactly 1920 bytes, which leave as two chunks of 960.
  EXPECT_EQ(feed(layout, std::vector<uint8_t>(codes.begin() + 640, codes.end())), 0);
  ASSERT_TRUE(waitForSound(0, 1920));
  EXPECT_EQ(backend->PlayedSound(0), decodeAlaw(codes));
  const TestAudioBackend::Output out = backend->OutputAt(0);
  EXPECT_EQ(out.format.sampleRate, 8000);
  EXPECT_EQ(out.format.channels, 1);
  // This covers every chunk recorded so far, including any silent ones that followed the sound.
  for (const auto& chunk : out.chunks) EXPECT_EQ(chunk.pcm.size(), 960u);
}

TEST_F(Playback, PrefixedPacketsAreDecodedWithoutTheirPrefix) {
  const std::vector<uint8_t> codes = alawCodes(960);
  AudioFrameLayout layout;
  layout.prefix = true;  // PackLen 164, 160 codec bytes per packet
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint8_t> frame = makeAudioFrame(layout, std::vector<uint8_t>(codes.begin() + i * 320, codes.begin() + (i + 1) * 320));
    // The packet length counts the prefix, 4 + 160 = 164, and the frame size is two such packets,
    // 328.
    ASSERT_EQ(head(frame)->AudioHead.PackLen, 164);
    ASSERT_EQ(head(frame)->FrameSize, 328u);
    EXPECT_EQ(wrapper.Update(head(frame), frame.size()), 0);
  }
  ASSERT_TRUE(waitForSound(0, 1920));
  EXPECT_EQ(backend->PlayedSound(0), decodeAlaw(codes));
}

TEST_F(Playback, EncodeTypeChangeEmptiesTheBufferAndWaitsForTheCushion) {
  const std::vector<uint8_t> codes = alawCodes(320);
  AudioFrameLayout alaw;
  ASSERT_EQ(feed(alaw, codes), 0);
  ASSERT_EQ(feed(alaw, codes), 0);  // 1280 bytes waiting
  AudioFrameLayout ulaw;
  ulaw.encodeType = kQVAudioG711U;
  std::vector<uint8_t> ucodes(320);
  // The codes run from 0x80 to 0xE3. None of them decodes to zero in mu-law, so none of this sound
  // can pass for silence.
  for (size_t i = 0; i < ucodes.size(); ++i) ucodes[i] = static_cast<uint8_t>(0x80 + (i % 100));
  ASSERT_EQ(feed(ulaw, ucodes), 0);
  EXPECT_EQ(backend->OutputCount(), 0u) << "A-law sound was dropped, 640 bytes are below the cushion";
  ASSERT_EQ(feed(ulaw, ucodes), 0);
  ASSERT_EQ(feed(ulaw, ucodes), 0);
  ASSERT_TRUE(waitForSound(0, 1920));
  // Only the three mu-law frames are expected; a leftover A-law byte would shift or lengthen the
  // result.
  std::vector<int16_t> expected;
  for (int f = 0; f < 3; ++f)
    for (uint8_t c : ucodes) expected.push_back(g711_ulaw_decode(c));
  EXPECT_EQ(backend->PlayedSound(0), toBytes(expected));
}

TEST_F(Playback, SampleRateChangeRestartsTheDevice) {
  const std::vector<uint8_t> codes = alawCodes(320);
  AudioFrameLayout layout;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(feed(layout, codes), 0);
  // The first output must have played everything before the rate changes, or the restart could cut
  // its sound short.
  ASSERT_TRUE(waitForSound(0, 1920));
  layout.sampleRate = 16000;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(feed(layout, codes), 0);
  ASSERT_TRUE(waitForSound(1, 1920));
  // The old output must be closed and a second one opened with the new rate, rather than the first
  // being reused.
  EXPECT_FALSE(backend->OutputAt(0).open);
  EXPECT_EQ(backend->OutputAt(1).format.sampleRate, 16000);
}

TEST_F(Playback, IdleQueueKeepsPlayingSilence) {
  const std::vector<uint8_t> codes = alawCodes(320);
  AudioFrameLayout layout;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(feed(layout, codes), 0);
  // The three frames fill only two chunks, so reaching eight takes at least six that the queue
  // supplied by itself.
  ASSERT_TRUE(backend->WaitUntil([&] { return backend->OutputAt(0).chunks.size() >= 8; }, kAudioWaitMs));
  const TestAudioBackend::Output out = backend->OutputAt(0);
  // PlayedSound leaves the silent chunks out, so its size stays at 1920 however long the queue
  // idles.
  EXPECT_EQ(backend->PlayedSound(0).size(), 1920u);
  size_t silent = 0;
  for (const auto& chunk : out.chunks) silent += std::all_of(chunk.pcm.begin(), chunk.pcm.end(), [](uint8_t b) { return b == 0; });
  // All chunks but the two with sound must be entirely zero.
  EXPECT_EQ(silent, out.chunks.size() - 2);
}

TEST_F(Playback, VolumeAndMuteReachTheDevice) {
  // Set before any frame has arrived, so the wrapper has to remember the volume and pass it on to
  // the device created later.
  EXPECT_EQ(wrapper.SetVolume(70), 0);
  EXPECT_EQ(wrapper.GetVolume(), 70);
  const std::vector<uint8_t> codes = alawCodes(320);
  AudioFrameLayout layout;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(feed(layout, codes), 0);
  // Volume runs from 0 to 100 and reaches the output as a gain, so 70 becomes 0.7.
  ASSERT_TRUE(waitForGain(0, 0.7f));
  EXPECT_EQ(wrapper.PlaybackDevice()->GetVolume(), 70);
  EXPECT_EQ(wrapper.SetMute(true), 0);
  ASSERT_TRUE(waitForGain(0, 0.0f));
  EXPECT_TRUE(wrapper.GetMute());
  // A volume change while muted stays silent.
  EXPECT_EQ(wrapper.SetVolume(90), 0);
  ASSERT_TRUE(backend->WaitUntil([&] { return backend->OutputAt(0).chunks.size() >= 12; }, kAudioWaitMs));
  EXPECT_EQ(backend->OutputAt(0).chunks.back().gain, 0.0f);
  EXPECT_EQ(wrapper.SetMute(false), 0);
  // The 90 set during the mute was stored and not lost, so unmuting goes to 0.9 and not back to
  // 0.7.
  ASSERT_TRUE(waitForGain(0, 0.9f));
  EXPECT_EQ(wrapper.SetVolume(250), 0);  // limited to full volume at the device
  ASSERT_TRUE(waitForGain(0, 1.0f));
}

TEST_F(Playback, WindowVolumeAndMuteSurviveFormatChangeAndSoundReopen) {
  const std::vector<uint8_t> codes = alawCodes(320);
  AudioFrameLayout layout;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(feed(layout, codes), 0);
  ASSERT_TRUE(waitForSound(0, 1920));
  // Set while the device exists, then the format changes.
  wrapper.SetVolume(80);
  wrapper.SetMute(true);
  layout.sampleRate = 11025;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(feed(layout, codes), 0);
  ASSERT_TRUE(waitForSound(1, 1920));
  // The very first chunk on the new output must already be muted; applying the mute only later
  // would let a moment of sound through.
  EXPECT_EQ(backend->OutputAt(1).chunks.front().gain, 0.0f);
  // Muting leaves the stored volume alone, which is what lets the unmute below return to 0.8.
  EXPECT_EQ(wrapper.PlaybackDevice()->GetVolume(), 80);
  wrapper.SetMute(false);
  ASSERT_TRUE(waitForGain(1, 0.8f));

  // Sound closed and opened again.
  EXPECT_EQ(wrapper.Stop(), 0);
  EXPECT_FALSE(wrapper.PlaybackDevice()->QueueRunning());
  EXPECT_EQ(wrapper.GetVolume(), 80);
  EXPECT_FALSE(wrapper.GetMute());
  EXPECT_EQ(wrapper.Start(), 0);
  // Playing after a stop needs the full 1920 bytes again, and it opens a third output, number 2.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(feed(layout, codes), 0);
  ASSERT_TRUE(waitForSound(2, 1920));
  EXPECT_FLOAT_EQ(backend->OutputAt(2).chunks.front().gain, 0.8f);
}

// A failed open costs the chunks that were due but is not reported as a frame error: Update still
// returns 0, and a later chunk tries to open the output again.
TEST_F(Playback, OutputThatDoesNotOpenDropsChunksAndRetries) {
  backend->SetFailOutputOpen(true);
  const std::vector<uint8_t> codes = alawCodes(960);
  AudioFrameLayout layout;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(feed(layout, std::vector<uint8_t>(codes.begin() + i * 320, codes.begin() + (i + 1) * 320)), 0);
  EXPECT_EQ(backend->OutputCount(), 0u);
  backend->SetFailOutputOpen(false);
  // The 1920 bytes of the first frames were dropped; from now on whole
  // chunks play (640 bytes of the next frame wait for a second one).
  const std::vector<uint8_t> more = alawCodes(640, 960);
  EXPECT_EQ(feed(layout, std::vector<uint8_t>(more.begin(), more.begin() + 320)), 0);
  EXPECT_EQ(backend->OutputCount(), 0u);
  // The second 640 bytes make 1280, enough for one chunk of 960 with 320 left over. The start-up
  // cushion is not waited for a second time.
  EXPECT_EQ(feed(layout, std::vector<uint8_t>(more.begin() + 320, more.end())), 0);
  ASSERT_TRUE(waitForSound(0, 960));
  // One chunk of 960 bytes holds 480 samples, hence the first 480 codes.
  EXPECT_EQ(backend->PlayedSound(0), decodeAlaw(std::vector<uint8_t>(more.begin(), more.begin() + 480)));
}

// Frames whose sizes do not add up: never read past what arrived, never
// divide by a zero packet length, never allocate by an outside length.
TEST_F(Playback, MalformedFramesAreRefusedWithoutHarm) {
  const std::vector<uint8_t> codes = alawCodes(320);
  AudioFrameLayout layout;
  const std::vector<uint8_t> good = makeAudioFrame(layout, codes);

  // Each edit changes a copy of the good frame, or the length reported for it, in one respect. The
  // lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* name;
    void (*edit)(std::vector<uint8_t>& frame, size_t* length);
    int expected;
  };
  // The good frame is 360 bytes: a 40-byte header and two packets of 160. A PackLen of 400
  // therefore exceeds the payload, and a length of 39 is one short of a header. Adding 40 to a
  // FrameSize of 0xFFFFFFF0 would wrap to 24 in 32 bits, so the size check has to survive that.
  // Frames that add up but hold nothing playable return 0 instead of -1.
  const Case cases[] = {
      // First, while no device exists yet.
      {"no channels", [](std::vector<uint8_t>& f, size_t*) { reinterpret_cast<QVFrameHead*>(f.data())->AudioHead.Channels = 0; }, -1},
      {"no sample rate", [](std::vector<uint8_t>& f, size_t*) { reinterpret_cast<QVFrameHead*>(f.data())->AudioHead.SampleRate = 0; }, -1},
      {"PackLen 0", [](std::vector<uint8_t>& f, size_t*) { reinterpret_cast<QVFrameHead*>(f.data())->AudioHead.PackLen = 0; }, -1},
      {"PackLen above FrameSize", [](std::vector<uint8_t>& f, size_t*) { reinterpret_cast<QVFrameHead*>(f.data())->AudioHead.PackLen = 400; }, -1},
      {"FrameSize beyond the bytes received", [](std::vector<uint8_t>& f, size_t*) { reinterpret_cast<QVFrameHead*>(f.data())->FrameSize = 0xFFFFFFF0u; }, -1},
      {"length cut short", [](std::vector<uint8_t>&, size_t* n) { *n -= 1; }, -1},
      {"length below a header", [](std::vector<uint8_t>&, size_t* n) { *n = 39; }, -1},
      {"video frame", [](std::vector<uint8_t>& f, size_t*) { reinterpret_cast<QVFrameHead*>(f.data())->FrameType = kQVFrameI; }, -1},
      {"prefix-only packets", [](std::vector<uint8_t>& f, size_t*) {
         QVFrameHead* h = reinterpret_cast<QVFrameHead*>(f.data());
         h->AudioHead.PackLen = 4;
         h->FrameSize = 8;
         // Two packets of a bare prefix with a word count of zero: the sizes agree, but no codec
         // byte remains to decode.
         const uint8_t p[8] = {0, 1, 0, 0, 0, 1, 0, 0};
         std::memcpy(f.data() + 40, p, 8);
       }, 0},
      {"unknown encode type", [](std::vector<uint8_t>& f, size_t*) { reinterpret_cast<QVFrameHead*>(f.data())->EncodeType = 77; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> frame = good;
    size_t length = frame.size();
    c.edit(frame, &length);
    // All cases go to the same wrapper, so each one also meets whatever state the earlier ones
    // left.
    EXPECT_EQ(wrapper.Update(head(frame), length), c.expected);
  }
  EXPECT_EQ(wrapper.Update(nullptr, 400), -1);

  // A trailing partial packet: the whole packets play, the rest is left out.
  AudioRenderWrapper fresh(backend);
  std::vector<uint8_t> all;
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> frame = makeAudioFrame(layout, codes);
    const uint8_t tail[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    frame.insert(frame.end(), tail, tail + 10);
    // The payload is now 330 bytes: two whole packets of 160 and 10 bytes that fill no packet.
    reinterpret_cast<QVFrameHead*>(frame.data())->FrameSize += 10;
    EXPECT_EQ(fresh.Update(head(frame), frame.size()), 0);
    all.insert(all.end(), codes.begin(), codes.end());
  }
  // Exactly one output shows that none of the malformed frames opened one. It is checked without
  // waiting, so the output must be open by the time the third Update returns.
  ASSERT_EQ(backend->OutputCount(), 1u);
  ASSERT_TRUE(waitForSound(0, 1920));
  EXPECT_EQ(backend->PlayedSound(0), decodeAlaw(all));
}

// The fixture streams (made by ffmpeg's encoders) reach the sound card as
// ffmpeg itself decodes them.
TEST_F(Playback, FixtureStreamsPlayAsFfmpegDecodesThem) {
  if (!ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  struct Stream {
    const char* name;
    RefCodec codec;
    int bitRate;
  };
  // G.711 has no rate to choose and is marked with 0; the sample size below is worked out from
  // that mark.
  const Stream streams[] = {{"g711a", RefCodec::ALaw, 0},       {"g711u", RefCodec::MuLaw, 0},
                            {"g711a_prefixed", RefCodec::ALaw, 0}, {"g726_16", RefCodec::G726, 16000},
                            {"g726_24", RefCodec::G726, 24000},  {"g726_32", RefCodec::G726, 32000},
                            {"g726_40", RefCodec::G726, 40000}};
  std::vector<RefJob> jobs;
  std::vector<std::vector<uint8_t>> coded;
  std::vector<std::vector<qvtest::MediaFrame>> fixtures;
  for (const Stream& s : streams) {
    fixtures.push_back(qvtest::loadFrameFile(qvtest::fixturePath(std::string(s.name) + ".qvframes")));
    ASSERT_FALSE(fixtures.back().empty()) << s.name;
    std::vector<uint8_t> all;
    for (const auto& f : fixtures.back()) {
      // Prefixes are stripped here, so the prefixed stream is compared as plain A-law.
      const std::vector<uint8_t> c = codecBytes(f.bytes());
      all.insert(all.end(), c.begin(), c.end());
    }
    coded.push_back(all);
    jobs.push_back({s.codec, s.bitRate});
  }
  std::vector<std::vector<int16_t>> reference;
  // All streams are decoded in a single ffmpeg run, and reference keeps the order of streams.
  ASSERT_TRUE(ffmpegDecodeMany(jobs, coded, &reference));

  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(streams[i].name);
    // Every stream gets its own backend, so output 0 belongs to this player alone.
    auto fast = std::make_shared<TestAudioBackend>(40.0);
    AudioRenderWrapper player(fast);
    size_t fed = 0;  // decoded bytes handed over so far
    size_t codecBits = 0;
    const size_t bitsPerSample = (streams[i].bitRate == 0) ? 8 : static_cast<size_t>(streams[i].bitRate / 8000);
    for (const auto& f : fixtures[i]) {
      // Keep fewer than ten chunks in flight, as a live stream would.
      ASSERT_TRUE(
          fast->WaitUntil([&] { return fed < 7 * 960 || fast->PlayedSoundBytes(0) + 7 * 960 >= fed; }, kAudioWaitMs));
      const std::vector<uint8_t> bytes = f.bytes();
      ASSERT_EQ(player.Update(head(bytes), bytes.size()), 0);
      codecBits += codecBytes(bytes).size() * 8;
      // Bits are added up over the whole stream before dividing, so codes that straddle frames are
      // not lost. At 5 bits, 300 bytes are 2400 bits, 480 samples and 960 decoded bytes.
      fed = codecBits / bitsPerSample * 2;
    }
    const std::vector<uint8_t> expected = toBytes(reference[i]);
    // The device receives whole chunks only, so a tail shorter than 960 bytes stays buffered: of
    // 10000 expected bytes, 9600 can play.
    const size_t playable = expected.size() / 960 * 960;
    ASSERT_TRUE(fast->WaitUntil([&] { return fast->PlayedSoundBytes(0) >= playable; }, kAudioWaitMs));
    const std::vector<uint8_t> played = fast->PlayedSound(0);
    ASSERT_EQ(played.size(), playable);
    // Compares the played bytes with the start of the expected ones; the size check above
    // guarantees that expected is at least as long.
    EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin()));
  }
}

/*
 * Builds face snapshot reports with JPEG stills and sends them at a paced rate. MakeFaceAlarm
 * derives an alarm from its number n, the channel and the clock, and grows its pictures through
 * PadJpeg. The storm encodes a small set of such reports up front and its run then sends them
 * round and round, so the sending callback does no picture work.
 */
#include "devsim/DevSimFaceAlarms.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "devsim/DevSimAlarmChannels.h"
#include "devsim/DevSimCore.h"
#include "devsim/DevSimStill.h"

namespace devsim {
namespace {

constexpr int kFaceSide = 160;
constexpr int kSceneWidth = 320, kSceneHeight = 240;
constexpr uint8_t kFaceKind = 0;

std::vector<uint8_t> Still(DevSimCore& core, uint32_t channel, uint32_t counter, int width, int height) {
  const auto& channels = core.Config().channels;
  const Rgb colour = channel < channels.size() ? channels[channel].colour : DefaultChannelColour(channel);
  std::string error;
  return EncodeStill(StillFormat::Jpeg, colour, channel, counter, width, height, error);
}

constexpr size_t kSegmentPayload = 65533;  // a segment's length field counts itself

}  // namespace

std::vector<uint8_t> PadJpeg(std::vector<uint8_t> jpeg, size_t bytes) {
  if (jpeg.size() < 2 || jpeg.size() >= bytes) return jpeg;
  std::vector<uint8_t> padding;
  // Each pass adds one comment segment: four bytes of marker and length, then filler. With 100000
  // bytes missing the first takes 4 + 65533 and leaves 34463, the second takes 4 + 34459 and
  // leaves 0. A gap under four bytes still costs a whole empty segment, so the result can exceed
  // the target by up to three bytes.
  size_t missing = bytes - jpeg.size();
  while (missing > 0) {
    const size_t payload = std::min(kSegmentPayload, missing > 4 ? missing - 4 : 0);
    const size_t length = payload + 2;
    padding.insert(padding.end(), {0xFF, 0xFE, uint8_t(length >> 8), uint8_t(length)});
    padding.insert(padding.end(), payload, uint8_t('p'));
    missing = missing > payload + 4 ? missing - payload - 4 : 0;
  }
  // The start marker, the first two bytes, must stay in front.
  jpeg.insert(jpeg.begin() + 2, padding.begin(), padding.end());
  return jpeg;
}

FaceReport MakeFaceAlarm(DevSimCore& core, AlarmChannels& alarms, bool matched, uint32_t channel, uint64_t n,
                         uint32_t pictureBytes) {
  FaceReport report;
  report.version = 5;
  FaceSnapshot s;
  s.channel = channel;
  s.id = static_cast<uint32_t>(n + 1);
  s.kind = kFaceKind;
  s.score = 90;
  s.startS = static_cast<int64_t>(std::time(nullptr));
  s.endS = s.startS + 1;
  const uint32_t counter = static_cast<uint32_t>(n);
  s.blocks[0] = Still(core, channel, counter, kFaceSide, kFaceSide);
  s.blocks[1] = Still(core, channel, counter + 1, kFaceSide, kFaceSide * 2);
  s.blocks[3] = Still(core, channel, counter + 2, kSceneWidth, kSceneHeight);
  for (size_t b : {size_t(0), size_t(1), size_t(3)}) s.blocks[b] = PadJpeg(std::move(s.blocks[b]), pictureBytes);
  if (matched) {
    // This list is never empty, so the modulo holds: n = 0 picks person 1 and n = 65 starts over
    // with it.
    const std::vector<FaceLibrary::Person> persons = alarms.Faces().Persons();
    const FaceLibrary::Person& p = persons[n % persons.size()];
    s.match.person = p.id;
    s.match.group = p.group;
    s.match.name = p.name;
    s.match.similarityHundredths = 8000 + static_cast<uint32_t>(n % 2000);
    s.match.registered = alarms.Faces().PersonPicture(core, p.id);
  }
  report.snapshots.push_back(std::move(s));
  return report;
}

bool FaceAlarmStorm::Start(uint32_t rate, uint32_t seconds, uint32_t pictureBytes) {
  // Checked before Stop(), so a refused request leaves a running storm alone.
  if (rate == 0 || rate > kFaceStormMaxRate || seconds == 0 || seconds > kFaceStormMaxSeconds ||
      pictureBytes > kFacePictureMaxKb * 1024)
    return false;
  Stop();
  // The reports are made once: the storm measures the client, not the encoder.
  const uint32_t channels = std::max<uint32_t>(1, static_cast<uint32_t>(m_core.Config().channels.size()));
  std::vector<std::vector<uint8_t>> encoded;
  // The channel repeats every `channels` alarms and the matching every two, so 2 * channels
  // reports cover both cycles: with 3 channels alarm 7 reuses report 1, also on channel 1 and
  // unmatched. Ids and times repeat with them.
  for (uint64_t n = 0; n < 2 * channels; ++n)
    encoded.push_back(EncodeFaceReport(
        MakeFaceAlarm(m_core, m_alarms, n % 2 == 0, static_cast<uint32_t>(n % channels), n, pictureBytes)));
  m_run.Start(
      rate, seconds, 0, [this] { return m_core.Stopping(); },
      [this, encoded = std::move(encoded)](uint64_t n) {
        m_alarms.SendReport('I', 0, 5, encoded[n % encoded.size()], m_core.Config().packBytes);
      });
  return true;
}

void FaceAlarmStorm::Stop() { m_run.Stop(); }

}  // namespace devsim

/*
 * Checks picture files by decoding them with external tools and records what session callbacks
 * deliver, so that tests can wait for it and compare it later. The static callbacks get their
 * recorder back from the user pointer, copy the data out of the caller's memory, and append it
 * under the recorder's lock before they wake waiters. Tests wait first and then read through
 * accessors that return copies, so the lists they compare no longer change. The picture check goes
 * from the cheap facts, codec and size, to the decoded pixels, and stops at the first mismatch.
 * The item builders at the end fill request records at fixed offsets.
 */
#include "PictureTestUtil.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devsim/DevSimPicture.h"
#include "support/ChildProcess.h"
#include "sdk/base/ByteOrder.h"

namespace picturetest {

::testing::AssertionResult ShowsChannel(const std::string& path, const std::string& codec,
                                        const devsim::DevSimConfig& cfg, uint32_t channel, int counter,
                                        const devsim::StreamProfile& size) {
  // The options nw=1 and nk=1 make ffprobe print bare values, one per line, for example "mjpeg",
  // "640", "480". The stream extraction below relies on that order. Empty output leaves the name
  // empty and so fails the codec check.
  std::string probed;
  if (qvtest::runProcess({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=codec_name,width,height", "-of", "default=nw=1:nk=1", path},
                         &probed) != 0)
    return ::testing::AssertionFailure() << "ffprobe cannot read " << path;
  std::istringstream lines(probed);
  std::string name;
  int width = 0, height = 0;
  lines >> name >> width >> height;
  if (name != codec) return ::testing::AssertionFailure() << path << " is " << name << ", want " << codec;
  // The size has to be right before decoding, because the plane offsets below are computed from
  // it.
  if (width != size.width || height != size.height)
    return ::testing::AssertionFailure() << path << " is " << width << "x" << height;
  // In yuv420p a frame has one luma byte per pixel and two quarter-size chroma planes. At 640x480
  // that is 307200 + 76800 + 76800 = 460800 bytes, which is width * height * 3 / 2. The exact
  // comparison also turns away truncated output and more than one frame.
  std::string yuv;
  if (qvtest::runProcess({"ffmpeg", "-v", "error", "-nostdin", "-i", path, "-f", "rawvideo", "-pix_fmt", "yuv420p",
                          "-"},
                         &yuv) != 0 ||
      yuv.size() != size_t(width) * height * 3 / 2)
    return ::testing::AssertionFailure() << "ffmpeg cannot decode " << path;
  const auto* y = reinterpret_cast<const uint8_t*>(yuv.data());
  // The planes point into the decoded string and own nothing, so yuv has to stay alive and
  // unchanged until the reading is done.
  devsim::PicturePlanes planes;
  planes.y = y;
  planes.u = y + size_t(width) * height;
  planes.v = planes.u + size_t(width / 2) * (height / 2);
  planes.yStride = width;
  planes.uStride = planes.vStride = width / 2;
  planes.width = width;
  planes.height = height;
  const devsim::PictureReading reading = devsim::ReadChannelPicture(planes);
  // Without readable digits the channel and counter mean nothing, so this comes before both
  // comparisons.
  if (!reading.ok) return ::testing::AssertionFailure() << path << ": digits unreadable";
  if (reading.channel != static_cast<int>(channel))
    return ::testing::AssertionFailure() << path << " shows channel " << reading.channel << ", want " << channel;
  if (counter >= 0 && reading.counter != counter)
    return ::testing::AssertionFailure() << path << " shows counter " << reading.counter << ", want " << counter;
  // The channel is used as an index here, so it must be one of the configured channels.
  const devsim::YuvColour want = devsim::RgbToYuv(cfg.channels[channel].colour);
  // Lossy compression and the conversion to YUV shift colours a little, so the background is
  // compared with a tolerance instead of exactly.
  if (!devsim::ColoursClose(reading.background, want, 12))
    return ::testing::AssertionFailure() << path << " colour Y" << int(reading.background.y) << " U"
                                         << int(reading.background.u) << " V" << int(reading.background.v);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult BytesShowChannel(const std::vector<uint8_t>& bytes, const std::string& path,
                                            const std::string& codec, const devsim::DevSimConfig& cfg,
                                            uint32_t channel, int counter, const devsim::StreamProfile& size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check that follows also catches a write that fails
  // only at the flush. It has to come before ShowsChannel, whose tools read the file from other
  // processes.
  out.close();
  if (!out) return ::testing::AssertionFailure() << "cannot write " << path;
  return ShowsChannel(path, codec, cfg, channel, counter, size);
}

// The error code overload gives an empty list for a folder that cannot be opened, so an empty
// result alone does not prove that the folder exists. Directory order is unspecified; sorting lets
// tests compare with a literal list.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The condition is tested before the first sleep, so an event that came before the call is not
// missed. At the time-out it is tested once more and that value is returned. The mutex is not
// recursive, which is why a condition that called a locking accessor would block itself.
bool Waitable::WaitFor(const std::function<bool()>& done, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

void ThumbRecorder::Add(ThumbResult r) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_results.push_back(std::move(r));
    m_cond.notify_all();  // under the lock: the waiter may free the recorder at once
  }
}

// The user pointer must be the ThumbRecorder itself. The answer is copied as raw bytes of the full
// record size, so it must point to a whole record. Of the frame only its presence is kept, and a
// null path stays an empty string.
void ThumbRecorder::OnPlayback(const ThumbnailsDecode* result, void* user) {
  ThumbResult r;
  if (result == nullptr) {
    r.end = true;
  } else {
    const auto* a = reinterpret_cast<const uint8_t*>(result->answer);
    r.answer.assign(a, a + sizeof(QVNetPlaybackThumbnailAnswer));
    r.hasFrame = result->frame != nullptr;
    r.result = result->result;
    if (result->path != nullptr) r.path = result->path;
  }
  static_cast<ThumbRecorder*>(user)->Add(std::move(r));
}

// Works like OnPlayback but with the channel answer's own size. This result has no frame to look
// at, so hasFrame stays false.
void ThumbRecorder::OnChannel(const QVNetChannelThumbnailResult* result, void* user) {
  ThumbResult r;
  if (result == nullptr) {
    r.end = true;
  } else {
    const auto* a = reinterpret_cast<const uint8_t*>(result->answer);
    r.answer.assign(a, a + sizeof(QVNetChannelThumbnailAnswer));
    r.result = result->result;
    if (result->path != nullptr) r.path = result->path;
  }
  static_cast<ThumbRecorder*>(user)->Add(std::move(r));
}

std::vector<ThumbResult> ThumbRecorder::Results() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_results;
}

// Looks only at the last result, so the null result must be the final call. A result recorded
// after it would make the wait fail.
bool ThumbRecorder::WaitForEnd(uint32_t timeoutMs) const {
  return WaitFor([this] { return !m_results.empty() && m_results.back().end; }, timeoutMs);
}

void PictureRecorder::OnPicture(const QVNetPictureFrame* picture, void* user, int reserved, int kind) {
  auto* self = static_cast<PictureRecorder*>(user);
  PictureSeen seen;
  seen.data.assign(picture->data, picture->data + picture->length);
  seen.kind = picture->kind;
  // A reserved value other than 0 would shift the sum, so a test that compares kindArgument with
  // kind checks both arguments at once: 5 + 0 matches kind 5, 5 + 1 does not.
  seen.kindArgument = kind + reserved;  // reserved is always 0
  seen.time = picture->time;
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_pictures.push_back(std::move(seen));
    self->m_cond.notify_all();  // under the lock: the waiter may free the recorder at once
  }
}

void PictureRecorder::OnStatus(uintptr_t code, void* user) {
  auto* self = static_cast<PictureRecorder*>(user);
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_codes.push_back(static_cast<uint32_t>(code));
    self->m_cond.notify_all();  // under the lock: the waiter may free the recorder at once
  }
}

std::vector<PictureSeen> PictureRecorder::Pictures() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pictures;
}

std::vector<uint32_t> PictureRecorder::Codes() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_codes;
}

// Finds the code anywhere in the list, so it also succeeds when later statuses have already
// followed.
bool PictureRecorder::WaitForCode(uint32_t code, uint32_t timeoutMs) const {
  return WaitFor([&] { return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end(); }, timeoutMs);
}

void QueryRecorder::OnItem(const void* item, void* user) {
  auto* self = static_cast<QueryRecorder*>(user);
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    // The null item only sets the flag and adds no entry, so Items() holds records alone.
    if (item == nullptr) {
      self->m_end = true;
    } else {
      const auto* p = static_cast<const uint8_t*>(item);
      self->m_items.emplace_back(p, p + sizeof(RecordDetailRsp));
    }
    self->m_cond.notify_all();  // under the lock: the waiter may free the recorder at once
  }
}

void QueryRecorder::OnResult(uint32_t ackFlag, const void* payload, void* user) {
  auto* self = static_cast<QueryRecorder*>(user);
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_hasResult = true;
    self->m_ack = ackFlag;
    // A missing payload counts as 0, so the count cannot tell it apart from a payload that says 0.
    self->m_count = payload != nullptr ? LeU32(static_cast<const uint8_t*>(payload)) : 0;
    self->m_cond.notify_all();  // under the lock: the waiter may free the recorder at once
  }
}

std::vector<std::vector<uint8_t>> QueryRecorder::Items() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_items;
}

bool QueryRecorder::Ended() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_end;
}

bool QueryRecorder::WaitForEnd(uint32_t timeoutMs) const {
  return WaitFor([this] { return m_end; }, timeoutMs);
}

// The lock is released between the wait and the read. That is harmless for the flag, which is
// never reset; a further result in between would simply be the one returned. On a time-out the
// output arguments keep their old values.
bool QueryRecorder::WaitForResult(uint32_t timeoutMs, uint32_t& ackFlag, uint32_t& count) const {
  if (!WaitFor([this] { return m_hasResult; }, timeoutMs)) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  ackFlag = m_ack;
  count = m_count;
  return true;
}

void TimingRecorder::OnAnswer(const void* answer, void* user) {
  auto* self = static_cast<TimingRecorder*>(user);
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    // A null answer is stored as an empty vector, so Calls() counts it like any other call.
    std::vector<uint8_t> copy;
    if (answer != nullptr) {
      const auto* p = static_cast<const uint8_t*>(answer);
      copy.assign(p, p + 12);
    }
    self->m_answers.push_back(std::move(copy));
    self->m_cond.notify_all();  // under the lock: the waiter may free the recorder at once
  }
}

size_t TimingRecorder::Calls() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_answers.size();
}

// Accepts more calls than asked for. A test that wants an exact number must check the size of
// Answers() as well.
bool TimingRecorder::WaitForCalls(size_t count, uint32_t timeoutMs) const {
  return WaitFor([&] { return m_answers.size() >= count; }, timeoutMs);
}

std::vector<std::vector<uint8_t>> TimingRecorder::Answers() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_answers;
}

DateTime DateTimeOf(int64_t seconds) { return qvnettest::DateTimeOfUtc(seconds); }

// Items for different seconds differ in time, size and id. PlaybackItem(1, 60) runs from 08:01:00
// to 08:02:00 UTC, with size 100060 and recording id 1060. The fields not set here are zero.
NewRecordDetailRsp PlaybackItem(uint32_t channel, uint32_t second) {
  NewRecordDetailRsp item{};
  item.StructSize = sizeof item;
  item.begin = DateTimeOf(1714550400 + second);
  item.end = DateTimeOf(1714550400 + second + 60);
  item.recordType = 1;
  item.fileSize = 100000 + second;
  PutLeU32(item.deviceData, 1000 + second);  // the device's recording id
  PutLeU32(item.deviceData + 4, channel);
  return item;
}

SnapPicForP2PReq ChannelItem(uint32_t channel) {
  SnapPicForP2PReq item{};
  item.StructSize = sizeof item;
  PutLeU32(item.data, channel);
  return item;
}

}  // namespace picturetest

/*
 * Collects what sessions and players deliver through callbacks so that a test can wait for it, and
 * prepares the simulated device they run against. Both logs work alike: a static receiver finds
 * its log through the user pointer, appends under the lock and notifies, and the waits examine the
 * stored entries under that same lock. The fixture must start the simulator before it logs in, and
 * a download needs the index of a file that an earlier search reported.
 */
#include "SessionTestSupport.h"

#include <libyuv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "tools/devsim/SimStart.h"
#include "wrapper/JsonText.h"

namespace sessiontest {

// The text is parsed before the lock is taken, so a long parse holds up no reader. A null text
// counts as parsed; a text that does not parse, or is no object, clears m_allParsed for good but
// is still stored, so that it keeps an index of its own.
void TextLog::On(const char* json, void* user) {
  auto* self = static_cast<TextLog*>(user);
  Json::Value value;
  const bool parsed = json == nullptr || qvwrapper::ParseJsonText(json, value);
  // Notified under the lock: a waiter that then frees the log cannot do so
  // while this call still uses it.
  std::lock_guard<std::mutex> lock(self->m_lock);
  self->m_texts.push_back(json == nullptr ? Json::Value() : value);
  self->m_allParsed = self->m_allParsed && parsed && (json == nullptr || value.isObject());
  self->m_cond.notify_all();
}

std::vector<Json::Value> TextLog::Texts() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_texts;
}

size_t TextLog::Count() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_texts.size();
}

bool TextLog::AllParsed() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_allParsed;
}

// The predicate runs once before the first wait, so a text that is already there is found at once,
// and it scans again from `from` at each wake-up. `match` runs under the lock and must not call
// back into this log, or it would deadlock.
int TextLog::WaitFor(const std::function<bool(const Json::Value&)>& match, uint32_t timeoutMs, size_t from) const {
  int found = -1;
  std::unique_lock<std::mutex> lock(m_lock);
  m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (size_t i = from; i < m_texts.size(); ++i)
      if (match(m_texts[i])) {
        found = static_cast<int>(i);
        return true;
      }
    return false;
  });
  return found;
}

int TextLog::WaitForNull(uint32_t timeoutMs, size_t from) const {
  return WaitFor([](const Json::Value& v) { return v.isNull(); }, timeoutMs, from);
}

int TextLog::WaitForStatus(const std::string& status, uint32_t timeoutMs, size_t from) const {
  // The type is tested first because JsonCpp does not allow a constant value such as an array or a
  // string to be indexed by name.
  return WaitFor([&](const Json::Value& v) { return v.isObject() && v["status"] == status; }, timeoutMs, from);
}

std::vector<std::string> TextLog::Statuses() const {
  std::vector<std::string> out;
  for (const Json::Value& v : Texts())
    if (v.isObject() && v.isMember("status")) out.push_back(v["status"].asString());
  return out;
}

namespace {

constexpr size_t kBmpHeaderBytes = 54;

// The top byte is made unsigned before its shift, since 128 or more shifted by 24 would leave the
// range of int. The bytes 90 FF FF FF give 0xFFFFFF90, which is -112, the height of a top-down
// picture of 112 rows.
int32_t LeS32(const uint8_t* p) { return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// A 24-bit BMP (rows top-down for a negative height) read back as the
// simulator's picture.
bool ReadBmp(const uint8_t* data, size_t size, ShownPicture& out) {
  // The size is tested before any byte is read, so the header fields used below lie inside the
  // data. Byte 28 holds the bits per pixel.
  if (data == nullptr || size < kBmpHeaderBytes || data[0] != 'B' || data[1] != 'M' || data[28] != 24) return false;
  const int width = LeS32(data + 18);
  const int height = LeS32(data + 22);
  const size_t offset = static_cast<size_t>(LeS32(data + 10));
  const int rows = height < 0 ? -height : height;
  // Odd sizes are refused because the chroma planes are halved in both directions. A negative
  // offset has become a huge size_t and fails here too, which keeps the subtraction below from
  // wrapping.
  if (width <= 0 || rows == 0 || width % 2 != 0 || rows % 2 != 0 || offset >= size) return false;
  // The stride comes from the data, so row padding is included: 76032 pixel bytes over 144 rows
  // give 528, exactly 176 * 3.
  const size_t stride = (size - offset) / static_cast<size_t>(rows);
  if (stride < static_cast<size_t>(width) * 3) return false;
  // One luma byte per pixel and a quarter of that for each chroma plane: 176x144 needs 25344, 6336
  // and 6336 bytes.
  std::vector<uint8_t> y(size_t(width) * rows), u(y.size() / 4), v(y.size() / 4);
  // libyuv's RGB24 is B, G, R in memory, as BMP rows are; a positive
  // (bottom-up) height is read flipped.
  libyuv::RGB24ToI420(data + offset, static_cast<int>(stride), y.data(), width, u.data(), width / 2, v.data(),
                      width / 2, width, height < 0 ? rows : -rows);
  devsim::PicturePlanes planes;
  planes.y = y.data();
  planes.u = u.data();
  planes.v = v.data();
  planes.yStride = width;
  planes.uStride = planes.vStride = width / 2;
  planes.width = width;
  planes.height = rows;
  out.reading = devsim::ReadChannelPicture(planes);
  out.width = width;
  out.height = rows;
  return true;
}

}  // namespace

std::vector<ShownPicture> Distinct(std::vector<ShownPicture> pictures) {
  // std::unique compares neighbours only, so a frame time that returns after a different one
  // counts again. The first picture of a run stays, with its arrival time.
  pictures.erase(std::unique(pictures.begin(), pictures.end(),
                             [](const ShownPicture& a, const ShownPicture& b) { return a.timeUs == b.timeUs; }),
                 pictures.end());
  return pictures;
}

void PictureLog::On(const QVPlayPictureInfo* picture, void* user) {
  auto* self = static_cast<PictureLog*>(user);
  ShownPicture shown;
  // Taken before the conversion, so that the time spent reading the picture back does not delay
  // the recorded arrival.
  shown.at = std::chrono::steady_clock::now();
  if (picture == nullptr || !ReadBmp(picture->data, static_cast<size_t>(picture->size), shown)) return;
  shown.timeUs = picture->time;
  std::lock_guard<std::mutex> lock(self->m_lock);
  self->m_pictures.push_back(shown);
  self->m_cond.notify_all();
}

// The player gets this log as its user pointer, so the log has to live as long as pictures can
// still be delivered.
int PictureLog::Watch(void* player) {
  PictureCallbackParam shown{};
  shown.callback = &PictureLog::On;
  shown.user = this;
  return QVPlayRegisterPictureCallback(player, &shown);
}

std::vector<ShownPicture> PictureLog::Pictures() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pictures;
}

size_t PictureLog::Count() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pictures.size();
}

bool PictureLog::WaitForCount(size_t count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_pictures.size() >= count; });
}

std::string SessionSimConfig(int playbackCapability, bool reversePlayback, const std::string& extra) {
  char devinfo[96];
  std::snprintf(devinfo, sizeof devinfo, "[devinfo]\nu8@282 = %d\nu32@500 = %d\n", playbackCapability,
                reversePlayback ? 2 : 0);
  return std::string("[device]\nname = SessionTest\nchannels = 4\n") + devinfo +
         "[login]\nprofile = srp\nmax_users = 32\n"
         "[main]\nwidth = 176\nheight = 144\nfps = 25\ngop = 25\nbitrate_kbps = 256\n"
         "[sub]\nwidth = 128\nheight = 96\nfps = 25\ngop = 25\nbitrate_kbps = 128\n"
         "[records]\n"
         "days = 2024-05-01, 2024-05-03\n"
         "schedule = 08:00:00+10/1, 09:00:00+6/2, 23:59:50+20/4\n"
         "recording = 2 2024-05-20 12:00:00 5 8\n"
         "recording = 0 2024-06-10 10:00:00 300 1\n"
         "recording = 1 2024-06-10 10:00:00 300 1\n"
         "recording = 2 2024-06-10 10:00:00 300 1\n"
         "recording = 3 2024-06-10 10:00:00 300 1\n"
         "play_paced = 0\n"
         "[user admin]\npassword = admin1\nadmin = 1\n"
         "[user viewer]\npassword = viewer1\nplayback = 0\nbackup = 0\n" +
         extra;
}

std::string TimeText(int64_t utcSeconds) {
  // UTC keeps the text independent of the machine's time zone: 1714550400 gives "2024-05-01
  // 08:00:00".
  const time_t t = static_cast<time_t>(utcSeconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", cal.tm_year + 1900, cal.tm_mon + 1, cal.tm_mday,
                cal.tm_hour, cal.tm_min, cal.tm_sec);
  return text;
}

void SessionSimTest::StartSim(const std::string& config) {
  // What the application's set-up does before any session (decoders loaded).
  QVPlayInitPlayLib(4, 0, nullptr);
  sim = devsimtest::StartSim(config, "127.0.0.1", 120000);
  // A failed assertion leaves only this helper, not the test that called it.
  ASSERT_TRUE(sim);
  Login(device, loginRec);
}

void SessionSimTest::Login(CQVDevice& other, wraptest::WrapperRecorder& rec, const std::string& user,
                           const std::string& password) {
  const device_login_param p =
      rec.LoginParam(&other, wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, user, password));
  ASSERT_EQ(other.login(&p), 0);
  // An answer of 0 from login() is not yet a finished login, hence the wait. It looks from index
  // 0, so `rec` should hold no success of an earlier login.
  ASSERT_GE(rec.WaitForStatus("success", kWaitMs), 0);
}

}  // namespace sessiontest

namespace sessiontest {

std::vector<Json::Value> SessionSimTest::SearchDay(CQVDevice& on, uint32_t channel, int64_t dayBegin, bool detailInfo) {
  TextLog& log = NewLog();
  Json::Value request;
  request["channel"] = channel;
  request["begin time"] = TimeText(dayBegin);
  // The last second of the day, not the first of the next: 00:00:00 + 86399 s is 23:59:59.
  request["end time"] = TimeText(dayBegin + 86399);
  request["detail info"] = detailInfo;
  EXPECT_NE(on.search_record_by_day(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &log), nullptr);
  const int end = log.WaitForNull(kWaitMs);
  EXPECT_GE(end, 0);
  std::vector<Json::Value> files = log.Texts();
  // The index of the closing null is also the number of files before it: a null at index 3 leaves
  // three texts. A time-out gives -1 and an empty list.
  files.resize(end < 0 ? 0 : static_cast<size_t>(end));
  return files;
}

bool SessionSimTest::DownloadByTime(int32_t index, const std::string& path, int64_t from, int64_t to) {
  TextLog& log = NewLog();
  Json::Value request;
  request["index"] = index;
  request["file name"] = path;
  request["begin time"] = TimeText(from);
  request["end time"] = TimeText(to);
  base_instance* download =
      device.start_download_by_time(qvwrapper::WriteJsonText(request).c_str(), &TextLog::On, &log);
  if (download == nullptr) return false;
  const bool closed = log.WaitForStatus("download close", kWaitMs) >= 0;
  // Also reached after a time-out, so that the download is stopped whether or not its closing
  // status came.
  device.stop_download(download);
  return closed;
}

bool SessionSimTest::DownloadSpan(uint32_t channel, int64_t day, int64_t from, int64_t to, const std::string& path) {
  const std::vector<Json::Value> files = SearchDay(device, channel, day);
  return !files.empty() && DownloadByTime(files[0]["index"].asInt(), path, from, to);
}

}  // namespace sessiontest

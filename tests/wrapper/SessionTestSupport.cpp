#include "SessionTestSupport.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "tools/devsim/SimStart.h"
#include "wrapper/JsonText.h"

namespace sessiontest {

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
  return WaitFor([&](const Json::Value& v) { return v.isObject() && v["status"] == status; }, timeoutMs, from);
}

std::vector<std::string> TextLog::Statuses() const {
  std::vector<std::string> out;
  for (const Json::Value& v : Texts())
    if (v.isObject() && v.isMember("status")) out.push_back(v["status"].asString());
  return out;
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
         "[user admin]\npassword = admin1\nadmin = 1\n"
         "[user viewer]\npassword = viewer1\nplayback = 0\nbackup = 0\n" +
         extra;
}

int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
  struct tm cal {};
  cal.tm_year = year - 1900;
  cal.tm_mon = month - 1;
  cal.tm_mday = day;
  cal.tm_hour = hour;
  cal.tm_min = minute;
  cal.tm_sec = second;
  return static_cast<int64_t>(timegm(&cal));
}

std::string TimeText(int64_t utcSeconds) {
  const time_t t = static_cast<time_t>(utcSeconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", cal.tm_year + 1900, cal.tm_mon + 1, cal.tm_mday,
                cal.tm_hour, cal.tm_min, cal.tm_sec);
  return text;
}

void SessionSimTest::StartSim(const std::string& config) {
  sim = devsimtest::StartSim(config, "127.0.0.1", 120000);
  ASSERT_TRUE(sim);
  Login(device, loginRec);
}

void SessionSimTest::Login(CQVDevice& other, wraptest::WrapperRecorder& rec, const std::string& user,
                           const std::string& password) {
  const device_login_param p =
      rec.LoginParam(&other, wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, user, password));
  ASSERT_EQ(other.login(&p), 0);
  ASSERT_GE(rec.WaitForStatus("success", kWaitMs), 0);
}

}  // namespace sessiontest

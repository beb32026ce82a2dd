/*
 * Records the status, message and raw events a device object hands out, lets tests wait for them,
 * and supplies login texts, simulator starts and log capture. LoginParam puts the receivers and
 * the recorder's address into a login record; each receiver turns its call into one event, and Add
 * stores it under the lock and wakes the waits. The log capture keeps its lines in a list shared
 * by the whole process instead, because its receiver is given no user pointer.
 */
#include "WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "sdk/base/HexDigits.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/DeviceLogName.h"
#include "support/BuildPaths.h"

namespace wraptest {

using namespace qvwrapper;

void WrapperRecorder::OnStatus(const char* json, void* user) {
  WrapperEvent e{EventKind::Status, {}, {}, 0, {}};
  const bool parsed = ParseJsonText(json, e.json);
  static_cast<WrapperRecorder*>(user)->Add(std::move(e), parsed);
}

void WrapperRecorder::OnMessage(const char* name, const char* json, void* user) {
  // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
  WrapperEvent e{EventKind::Message, name != nullptr ? name : "", {}, 0, {}};
  const bool parsed = ParseJsonText(json, e.json);
  static_cast<WrapperRecorder*>(user)->Add(std::move(e), parsed);
}

void WrapperRecorder::OnRaw(unsigned short kind, const void* data, unsigned int length, void* user) {
  WrapperEvent e{EventKind::Raw, {}, {}, kind, {}};
  // The bytes are copied, so the event does not depend on the caller's buffer afterwards. Null
  // data gives an empty block whatever the length says.
  if (data != nullptr) e.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
  static_cast<WrapperRecorder*>(user)->Add(std::move(e), true);
}

void WrapperRecorder::Add(WrapperEvent e, bool parsed) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(std::move(e));
    // One text that fails to parse keeps this false for the life of the recorder; its event is
    // stored all the same.
    m_allParsed = m_allParsed && parsed;
  }
  m_cond.notify_all();
}

device_login_param WrapperRecorder::LoginParam(void* device, const std::string& json, bool withMessages,
                                               bool withRaw) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Each text has its own heap string, so the pointer handed out below stays valid when a later
  // login makes the vector grow. Strings held directly in the vector could move, and short ones
  // would take their characters with them.
  m_texts.push_back(std::make_unique<std::string>(json));
  device_login_param p{};
  p.device = device;
  p.json = m_texts.back()->c_str();
  p.status_callback = &WrapperRecorder::OnStatus;
  p.message_callback = withMessages ? &WrapperRecorder::OnMessage : nullptr;
  p.raw_callback = withRaw ? &WrapperRecorder::OnRaw : nullptr;
  p.user = this;
  return p;
}

std::vector<WrapperEvent> WrapperRecorder::Events() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_events;
}

size_t WrapperRecorder::Count() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_events.size();
}

std::vector<std::string> WrapperRecorder::StatusTexts() const {
  std::vector<std::string> out;
  // Events() returns a copy, which the loop keeps alive, so the lock is not held while the texts
  // are picked out.
  for (const WrapperEvent& e : Events())
    if (e.kind == EventKind::Status) out.push_back(e.json["status"].asString());
  return out;
}

std::vector<Json::Value> WrapperRecorder::Messages(const std::string& name) const {
  std::vector<Json::Value> out;
  for (const WrapperEvent& e : Events())
    if (e.kind == EventKind::Message && e.name == name) out.push_back(e.json);
  return out;
}

// The index returned can serve the next wait: passing it plus one as `from` finds the following
// event and not the same one again. `match` runs under the lock and must not call this recorder.
int WrapperRecorder::WaitFor(const std::function<bool(const WrapperEvent&)>& match, uint32_t timeoutMs,
                             size_t from) const {
  int found = -1;
  std::unique_lock<std::mutex> lock(m_lock);
  m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (size_t i = from; i < m_events.size(); ++i)
      if (match(m_events[i])) {
        found = static_cast<int>(i);
        return true;
      }
    return false;
  });
  return found;
}

int WrapperRecorder::WaitForStatus(const std::string& text, uint32_t timeoutMs, size_t from) const {
  return WaitFor([&](const WrapperEvent& e) { return e.kind == EventKind::Status && e.json["status"] == text; },
                 timeoutMs, from);
}

int WrapperRecorder::WaitForMessage(const std::string& name, uint32_t timeoutMs, size_t from,
                                    const std::function<bool(const Json::Value&)>& match) const {
  // The emptiness of `match` is tested before the call, since calling an empty std::function
  // throws.
  return WaitFor(
      [&](const WrapperEvent& e) { return e.kind == EventKind::Message && e.name == name && (!match || match(e.json)); },
      timeoutMs, from);
}

int WrapperRecorder::WaitForRaw(uint16_t subtype, uint32_t timeoutMs, size_t from) const {
  return WaitFor([&](const WrapperEvent& e) { return e.kind == EventKind::Raw && e.subtype == subtype; }, timeoutMs,
                 from);
}

bool WrapperRecorder::AllTextsParsed() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_allParsed;
}

std::string LoginJson(const std::string& address, uint32_t port, const std::string& user, const std::string& password,
                      const std::string& p2pType, const Json::Value& extra) {
  Json::Value j(Json::objectValue);
  j["ip or id"] = address;
  j["media port"] = port;
  j["user"] = user;
  j["password"] = password;
  j["p2p type"] = p2pType;
  // Written last, so a member of `extra` replaces a standard one of the same name: a "media port"
  // in it overrides `port`. The default null value adds nothing.
  if (extra.isObject())
    for (const std::string& key : extra.getMemberNames()) j[key] = extra[key];
  return WriteJsonText(j);
}

std::string ProfilePath(const std::string& name) {
  return std::string(qvtest::BuildPath("QV_DEVSIM_PROFILES")) + "/" + name + ".ini";
}

std::unique_ptr<devsim::DevSimServer> StartProfile(const std::string& name, const std::string& extraConfig,
                                                   const std::string& host) {
  std::ifstream in(ProfilePath(name));
  std::stringstream text;
  // The line break lets the extra configuration begin on its own line even if the profile ends
  // without one.
  text << in.rdbuf() << "\n" << extraConfig;
  std::string error;
  auto sim = devsim::StartDevSimFromText(text.str(), host, 120000, error);
  // Marks the test as failed but does not end it; the caller still receives the null pointer.
  if (!sim) ADD_FAILURE() << name << ": " << error;
  return sim;
}

namespace {

std::mutex gLogLock;
std::vector<std::string> gLogLines;

}  // namespace

// The old lines are cleared before the receiver is set, so none of the new ones is lost. List and
// receiver are global, so captures must not overlap: the end of one would stop the other as well.
LogCapture::LogCapture() {
  {
    std::lock_guard<std::mutex> lock(gLogLock);
    gLogLines.clear();
  }
  set_global_log_callback(&LogCapture::OnLine);
}

LogCapture::~LogCapture() { set_global_log_callback(nullptr); }

void LogCapture::OnLine(const char* line, int) {
  std::lock_guard<std::mutex> lock(gLogLock);
  gLogLines.emplace_back(line);
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(gLogLock);
  return gLogLines;
}

std::string HexText(const std::vector<uint8_t>& bytes) { return QVHexText(bytes.data(), bytes.size(), HexLetters::kUpper); }

Json::Value ParsedJson(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(ParseJsonText(text.c_str(), v)) << text;
  return v;
}

std::string MakeLogNameForTest(const std::string& address) { return MakeDeviceLogName(address); }

}  // namespace wraptest

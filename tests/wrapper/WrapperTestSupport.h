// Helpers of the wrapper tests: a recorder of the three application
// receivers with waits on what arrives, login JSON texts, the device
// profiles of the simulator and a capture of the wrapper's log lines.
#pragma once

#include <json/json.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimServer.h"
#include "wrapper/QVWrapperTypes.h"

namespace wraptest {

// How long the device object tests wait for a status or a message.
constexpr uint32_t kDeviceWaitMs = 15000;

enum class EventKind { Status, Message, Raw };

struct WrapperEvent {
  EventKind kind;
  std::string name;           // Message: its name
  Json::Value json;           // Status and Message: the parsed text
  uint16_t subtype = 0;       // Raw
  std::vector<uint8_t> data;  // Raw
};

// Collects what the device object hands to the application, from any thread.
class WrapperRecorder {
 public:
  static void OnStatus(const char* json, void* user);
  static void OnMessage(const char* name, const char* json, void* user);
  static void OnRaw(unsigned short kind, const void* data, unsigned int length, void* user);

  // A login record for `device` with this recorder's receivers; the JSON
  // text is kept by the recorder.
  device_login_param LoginParam(void* device, const std::string& json, bool withMessages = true, bool withRaw = true);

  std::vector<WrapperEvent> Events() const;
  size_t Count() const;
  // The "status" texts in order.
  std::vector<std::string> StatusTexts() const;
  // Every message of that name, parsed, in order.
  std::vector<Json::Value> Messages(const std::string& name) const;

  // Waits until an event at index `from` or later satisfies `match`; its
  // index, or -1 on time-out.
  int WaitFor(const std::function<bool(const WrapperEvent&)>& match, uint32_t timeoutMs, size_t from = 0) const;
  int WaitForStatus(const std::string& text, uint32_t timeoutMs, size_t from = 0) const;
  // A message of that name whose JSON satisfies `match` (any when empty).
  int WaitForMessage(const std::string& name, uint32_t timeoutMs, size_t from = 0,
                     const std::function<bool(const Json::Value&)>& match = {}) const;
  int WaitForRaw(uint16_t subtype, uint32_t timeoutMs, size_t from = 0) const;
  // True when every status and message text parsed as JSON.
  bool AllTextsParsed() const;

 private:
  void Add(WrapperEvent e, bool parsed);

  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<WrapperEvent> m_events;
  bool m_allParsed = true;
  std::vector<std::unique_ptr<std::string>> m_texts;
};

// {"ip or id", "media port", "user", "password", "p2p type"} plus `extra`
// members, as text.
std::string LoginJson(const std::string& address, uint32_t port, const std::string& user, const std::string& password,
                      const std::string& p2pType = "ip", const Json::Value& extra = Json::Value());

// The device profiles of tools/devsim/profiles.
std::string ProfilePath(const std::string& name);
std::unique_ptr<devsim::DevSimServer> StartProfile(const std::string& name, const std::string& extraConfig = "",
                                                   const std::string& host = "127.0.0.1");

// The wrapper's log lines while the object lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> Lines() const;

 private:
  static void OnLine(const char* line, int reserved);
};

// Bytes as upper-case hexadecimal text (as the simulator's commands take them).
std::string HexText(const std::vector<uint8_t>& bytes);

// A text parsed as JSON (a test failure when it does not parse).
Json::Value ParsedJson(const std::string& text);
// The log name of a device of that address.
std::string MakeLogNameForTest(const std::string& address);

}  // namespace wraptest

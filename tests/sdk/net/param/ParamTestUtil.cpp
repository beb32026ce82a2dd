/*
 * Supplies parameter blocks as test data and a Device that starts a simulator, connects to it and
 * waits for the login. Tests check LoggedIn, mark the simulator's log, make a call and then look
 * up the message it caused.
 */
#include "ParamTestUtil.h"

#include "sdk/base/ByteOrder.h"
#include "sdk/base/HexDigits.h"
#include "sdk/net/QVNetStatus.h"

namespace paramtest {

Bytes Block(uint32_t size, uint8_t fill) {
  Bytes b(size);
  PutLeU32(b.data(), size);
  // Block(8, 0x61) gives 08 00 00 00 61 62 63 64. The size must be at least 4 to hold its own
  // field.
  for (uint32_t i = 4; i < size; ++i) b[i] = static_cast<uint8_t>(fill + i - 4);
  return b;
}

std::string Hex(const Bytes& bytes) { return QVHexText(bytes.data(), bytes.size(), HexLetters::kLower); }

uint16_t ClosedDevicePort() {
  auto sim = conntest::StartSim(conntest::SimConfigText("srp"));
  // The port is read first; the simulator then ends with this scope, which frees the port. 0 means
  // that it did not start.
  return sim ? sim->Endpoint().port : 0;
}

Device::Device(const std::string& extra, const char* user, const char* password) {
  m_sim = conntest::StartSim(conntest::SimConfigText("srp", "[user viewer]\npassword = view1\nparams = 0\n" + extra));
  if (!m_sim) return;
  const std::string host = m_sim->Endpoint().host;
  QVNetConnectionParam p =
      conntest::DirectParam(host.c_str(), m_sim->Endpoint().port, user, password, m_recorder, true);
  m_handle = QVNetConnectionStartEx(&p);
  m_loggedIn = m_handle != nullptr && m_recorder.WaitForCode(QVNetMsgLoginSuccess, 10000) >= 0;
}

// Runs before the members are destroyed, so the recorder and the simulator still exist while the
// connection stops.
Device::~Device() { QVNetConnectionStop(&m_handle); }

bool Device::NextMessage(uint16_t type, int32_t sub, devsim::LogEntry& out, uint32_t timeoutMs) {
  const size_t mark = m_logMark;
  return m_sim->Log().WaitFor(
      [&](const devsim::LogEntry& e) {
        // Log().Count() taken as the mark is the index of the next entry, hence "at least" and not
        // "greater".
        return e.index >= mark && e.head.MsgType == type && (sub < 0 || e.head.MsgSubType == sub);
      },
      timeoutMs, &out);
}

}  // namespace paramtest

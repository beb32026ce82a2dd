// The login message of a connection, in the form its OEM type selects, and
// what a refused login means for the status callback and the next attempt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

constexpr uint32_t kLoginBodyBytes = 80;
constexpr uint32_t kHashedLoginBodyBytes = 520;
constexpr uint32_t kLoginNameFieldBytes = 36;
constexpr uint32_t kHashedFieldBytes = 256;

struct LoginParams {
  uint8_t oemType = 0;
  std::string userName;
  std::string password;
  uint32_t sessionValue = 0;    // from the previous login's device information
  bool alarmSubscribe = false;  // login flags bit 0
  uint8_t loginFlagByte = 0;    // login flags bits 24-31
  uint8_t codingBits = 0;
};

struct LoginRequest {
  MsgHeadWrap head{};
  std::vector<uint8_t> body;  // holds the password: wipe it after use

  ~LoginRequest();
};

// Builds header (with the given Seq) and body for the OEM type.
void BuildLoginRequest(const LoginParams& params, uint32_t seq, LoginRequest& out);

// What to do with a login reply that was not a plain success.
struct LoginRefusal {
  bool sendStatus = true;     // false: no status callback for this refusal
  uint32_t status = 105;      // QVNetMsgLoginFail unless the AckFlag says otherwise
  bool fallBackToPlain = false;  // clear the probe flag and retry at once without it
  bool rearmProbe = false;    // set the probe flag again
  bool forbiddenIp = false;   // hand the reply to the alarm callback as MsgSubType 113
};

// exchangeOk: the exchange itself succeeded (the AckFlag is the device's).
// probeFlag: this login used the SRP probe.
LoginRefusal MapLoginRefusal(uint16_t ackFlag, bool exchangeOk, bool probeFlag);

}  // namespace qvnet

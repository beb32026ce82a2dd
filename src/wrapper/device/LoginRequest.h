// A login JSON read into the connection parameters of the network SDK.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/net/QVNet.h"

namespace qvwrapper {

struct LoginRequest {
  std::string address;         // "ip or id"
  uint32_t port = 0;           // "media port"; out of range values stay out of range
  std::string user;            // "user"
  std::string password;        // "password"
  uint32_t addressKind = 0;    // "p2p type"
  std::string idServer;        // "ddns id server addr"
  uint8_t customerCode = 0;    // "oem type"
  bool disableAutoSendMsg = false;  // "disable auto send msg"

  LoginRequest() = default;
  LoginRequest(const LoginRequest&) = delete;
  LoginRequest& operator=(const LoginRequest&) = delete;
  ~LoginRequest();  // wipes the password
};

// False when the text is not a JSON object.
bool ParseLoginRequest(const char* json, LoginRequest& out);

// The connection record: automatic reconnection and the alarm subscription
// on, both callbacks with `user`; the texts point into `request`, which must
// outlive the start call.
QVNetConnectionParam MakeConnectionParam(const LoginRequest& request, void* user, QVNetAlarmCallback reportCallback,
                                         QVNetStatusCallback statusCallback);

}  // namespace qvwrapper

/*
 * Reads a login JSON into a LoginRequest, mapping the address kind and customer texts to codes
 * through the LoginKinds tables, and builds the SDK's connection record from it. The record copies
 * no text, so the request's strings must not change while the record is in use.
 */
#include "wrapper/device/LoginRequest.h"

#include <openssl/crypto.h>

#include "wrapper/JsonText.h"
#include "wrapper/device/LoginKinds.h"

namespace qvwrapper {

LoginRequest::~LoginRequest() {
  // A plain memset just before the string is freed could be optimised away; OPENSSL_cleanse is
  // not.
  if (!password.empty()) OPENSSL_cleanse(&password[0], password.size());
}

bool ParseLoginRequest(const char* json, LoginRequest& out) {
  Json::Value root;
  if (!ParseJsonObject(json, root)) return false;
  out.address = JsonMemberText(root, "ip or id");
  // Kept in 64 bits until the range test: cut to 32 bits first, 4294967297 would pass as port 1.
  const int64_t port = JsonMemberInt(root, "media port");
  // A port outside 0..65535 stays outside, so that the start refuses it.
  out.port = port < 0 || port > 65535 ? UINT32_MAX : static_cast<uint32_t>(port);
  out.user = JsonMemberText(root, "user");
  out.password = JsonMemberText(root, "password");
  out.addressKind = LoginAddressKindCode(JsonMemberText(root, "p2p type"));
  out.idServer = JsonMemberText(root, "ddns id server addr");
  out.customerCode = LoginCustomerCode(JsonMemberText(root, "oem type"));
  out.disableAutoSendMsg = JsonMemberBool(root, "disable auto send msg");
  return true;
}

QVNetConnectionParam MakeConnectionParam(const LoginRequest& request, void* user, QVNetAlarmCallback reportCallback,
                                         QVNetStatusCallback statusCallback) {
  // Zeroed first, so a field not set below reaches the SDK as zero or null.
  QVNetConnectionParam p{};
  p.address = request.address.c_str();
  p.port = request.port;
  p.userName = request.user.c_str();
  p.password = request.password.c_str();
  p.user = user;
  p.autoReconnect = 1;
  p.alarmCallback = reportCallback;
  p.alarmSubscribe = 1;  // the login flag: alarms are pushed to this connection
  p.statusCallback = statusCallback;
  p.p2pType = request.addressKind;
  p.lookupServer = request.idServer.empty() ? nullptr : request.idServer.c_str();
  p.oemType = request.customerCode;
  return p;
}

}  // namespace qvwrapper

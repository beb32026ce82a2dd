/*
 * Builds the header and body of a login and turns the AckFlag of a refused one into a status and
 * next steps. The OEM type picks the message type and one of two body layouts: name and password
 * as text, or their SHA-256 digests for type 5. Both end with the session value and a flags word.
 * Because the body carries credentials, it is wiped before it is rebuilt and when the request is
 * destroyed.
 */
#include "sdk/net/conn/ConnLoginMsg.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/msg/Sha256.h"

namespace qvnet {

namespace {

constexpr uint8_t kOemHashed = 5;
// An OEM type, not a mask: type 2 sets bit 1 of the login flags.
constexpr uint8_t kOemFlagBit1 = 2;

uint16_t LoginMsgType(uint8_t oemType) {
  switch (oemType) {
    case 1: return kMsgTypeUserLoginOem1;
    case 3: return kMsgTypeUserLoginOem3;
    case 4: return kMsgTypeUserLoginOem4;
    case 6: return kMsgTypeUserLoginOem6;
    case 7: return kMsgTypeUserLoginOem7;
    default: return kMsgTypeUserLogin;  // 0, 2, 5 and anything above 7
  }
}

// Copies at most field - 1 characters, so the text stays terminated.
void PutText(uint8_t* field, size_t fieldBytes, const std::string& text) {
  // Writes no terminator of its own and relies on the body having been zeroed first. A 36-byte
  // field takes at most 35 characters; longer text is cut.
  std::memcpy(field, text.data(), std::min(text.size(), fieldBytes - 1));
}

}  // namespace

LoginRequest::~LoginRequest() {
  // OPENSSL_cleanse is used because a plain memset just before the memory is freed may be
  // optimised away.
  if (!body.empty()) OPENSSL_cleanse(body.data(), body.size());
}

void BuildLoginRequest(const LoginParams& p, uint32_t seq, LoginRequest& out) {
  const bool hashed = p.oemType == kOemHashed;
  // An alarm subscription with flag byte 3 gives 0x03000001.
  uint32_t flags = (p.alarmSubscribe ? 1u : 0u) | (uint32_t(p.loginFlagByte) << 24);
  if (!hashed && p.oemType == kOemFlagBit1) flags |= 2u;

  out.head = MsgHeadWrap{};
  out.head.CodingExt = p.codingBits & kCodingMask;
  out.head.MsgType = LoginMsgType(p.oemType);
  out.head.Seq = seq;
  // Must come before assign, which may free the old buffer or leave part of an earlier password
  // behind in it.
  if (!out.body.empty()) OPENSSL_cleanse(out.body.data(), out.body.size());
  if (hashed) {
    // Type 5 shares its MsgType with the default login, so the MsgSubType tells the two body
    // layouts apart.
    out.head.MsgSubType = kMsgSubTypeHashedLogin;
    out.body.assign(kHashedLoginBodyBytes, 0);
    std::string nameDigest = sha256(p.userName);
    std::string passwordDigest = sha256(p.password);
    PutText(out.body.data(), kHashedFieldBytes, nameDigest);
    PutText(out.body.data() + kHashedFieldBytes, kHashedFieldBytes, passwordDigest);
    OPENSSL_cleanse(&passwordDigest[0], passwordDigest.size());
    // Follows two 256-byte fields; with the flags at 516 the body comes to 520 bytes.
    PutLeU32(out.body.data() + 512, p.sessionValue);
    PutLeU32(out.body.data() + 516, flags);
  } else {
    out.body.assign(kLoginBodyBytes, 0);
    PutText(out.body.data(), kLoginNameFieldBytes, p.userName);
    PutText(out.body.data() + kLoginNameFieldBytes, kLoginNameFieldBytes, p.password);
    // Follows two 36-byte fields; with the flags at 76 the body comes to 80 bytes.
    PutLeU32(out.body.data() + 72, p.sessionValue);
    PutLeU32(out.body.data() + 76, flags);
  }
  out.head.MsgSize = static_cast<uint32_t>(out.body.size());
}

LoginRefusal MapLoginRefusal(uint16_t ackFlag, bool exchangeOk, bool probeFlag) {
  LoginRefusal r;
  // A failed exchange that still brought a non-zero AckFlag goes on to the switch, so the user
  // learns the specific reason.
  if (!exchangeOk && ackFlag == 0) return r;  // the exchange broke down: 105
  switch (ackFlag) {
    case kAckAdminLoggedIn: r.status = QVNetMsgAdminIsLogin; break;
    case kAckUserLoggedIn: r.status = QVNetMsgLoginUserLogined; break;
    case kAckNoUserName:
    case kAckPasswordError:
      if (probeFlag) {
        // A device without the handshake refused the probe's empty
        // credentials: log in again at once with the plain body.
        r.sendStatus = false;
        r.fallBackToPlain = true;
      } else {
        r.status = ackFlag == kAckNoUserName ? QVNetMsgLoginNoUserName : QVNetMsgLoginPasswordError;
      }
      break;
    case kAckSrpNoUserName: r.status = QVNetMsgLoginNoUserName; break;
    case kAckSrpHelloFailed:
    case kAckBadServerProof:
      r.rearmProbe = true;
      r.status = QVNetMsgLoginPasswordError;
      break;
    case kAckSrpPasswordError: r.status = QVNetMsgLoginPasswordError; break;
    case kAckIpFiltered: r.status = QVNetMsgIpFilter; break;
    case kAckUserDisabled: r.status = QVNetMsgLoginUserDisable; break;
    case kAckForceChangePassword: r.status = QVNetMsgLoginForceChangePWD; break;
    case kAckForceCloseBrowser: r.status = QVNetMsgLoginForceCloseBrowser; break;
    // The status callback stays silent here; the caller passes the reply on through the alarm
    // callback instead.
    case kAckForbiddenIp:
      r.sendStatus = false;
      r.forbiddenIp = true;
      break;
    case kAckNoRight: r.status = QVNetMsgLoginNoRight; break;
    case kAckTooManyUsers: r.status = QVNetMsgOverMaxUser; break;
    default: r.status = QVNetMsgLoginFail; break;
  }
  return r;
}

}  // namespace qvnet

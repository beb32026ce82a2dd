// The login of a client's main connection: the probe answered with 10000 and
// the SRP handshake (SRP profile) or the plain login body (legacy profile),
// the account checks with their refusal codes, the login reply with the
// device information block, and then the connection's requests.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "devsim/DevInfoBlock.h"
#include "devsim/DevSimCore.h"
#include "devsim/DevSimFieldText.h"
#include "devsim/DevSimPictureJobs.h"
#include "devsim/DevSimRecordService.h"
#include "devsim/DevSimServices.h"
#include "devsim/srp/DevSrpMessages.h"
#include "devsim/srp/DevSrpServer.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

// Two text fields of 36 bytes, then the previous session and the flags at 4 bytes each: 36 + 36 +
// 4 + 4 = 80.
constexpr size_t kPlainBodyBytes = 80;
// The same order with fields of 256 bytes for the digests: 256 + 256 + 4 + 4 = 520.
constexpr size_t kHashedBodyBytes = 520;

// The hashed login carries its digests in lower case, while the handshake compares the upper-case
// form directly.
std::string LowerHexSha256(const std::string& text) {
  std::string hex = DevSrpIdentityOf(text);  // upper-case hex of SHA-256
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
  return hex;
}

struct LoginBody {
  bool valid = false;
  bool hashed = false;
  std::string name, password;  // plain form, or the two digests of the hashed form
  uint32_t previousSession = 0;
  uint32_t flags = 0;
};

// The sub-type picks the layout. A body that is too short comes back with valid still false, which
// RunMainConnection answers with kAckUnsupported; bytes past the layout are ignored.
LoginBody ParseLoginBody(const MsgBuf& msg) {
  LoginBody b;
  const uint8_t* p = msg.Payload();
  const size_t n = msg.PayloadSize();
  if (msg.head.MsgSubType == kMsgSubTypeHashedLogin) {
    if (n < kHashedBodyBytes) return b;
    b.hashed = true;
    b.name = FieldText(p, 256);
    b.password = FieldText(p + 256, 256);
    b.previousSession = LeU32(p + 512);
    b.flags = LeU32(p + 516);
  } else {
    if (n < kPlainBodyBytes) return b;
    b.name = FieldText(p, 36);
    b.password = FieldText(p + 36, 36);
    b.previousSession = LeU32(p + 72);
    b.flags = LeU32(p + 76);
  }
  b.valid = true;
  return b;
}

// The first user with a matching name decides the result, and code tells a wrong password from an
// unknown name. The password comes from the password store, not from the UserConfig. The returned
// pointer refers into cfg.users, which must outlive its use by the link.
const UserConfig* CheckCredentials(const DevSimConfig& cfg, const UserPasswords& passwords, const LoginBody& b,
                                   uint16_t& code) {
  for (const UserConfig& u : cfg.users) {
    const bool nameMatches = b.hashed ? LowerHexSha256(u.name) == b.name : u.name == b.name;
    if (!nameMatches) continue;
    const std::string password = passwords.Of(u.name);
    const bool passwordMatches = b.hashed ? LowerHexSha256(password) == b.password : password == b.password;
    code = passwordMatches ? 0 : kAckPasswordError;
    return passwordMatches ? &u : nullptr;
  }
  code = kAckNoUserName;
  return nullptr;
}

// A configured refuseCode wins over the other two checks. This runs after the credentials matched,
// so a wrong password is reported before the state of the account.
uint16_t CheckAccount(const UserConfig& u) {
  if (u.refuseCode) return u.refuseCode;
  if (u.disabled) return kAckUserDisabled;
  if (!u.remoteLogin) return kAckNoRight;
  return 0;
}

// Replies and also closes the socket, so callers have nothing left to do but return.
void RefuseLogin(Link& link, const MsgHeadWrap& request, uint16_t code) {
  std::vector<uint8_t> body;
  if (code == kAckForbiddenIp) {
    // How long the address stays locked out, read by the client at offset 4.
    body.assign(8, 0);
    PutLeU32(body.data() + 4, link.Core().Config().forbidTimes);
  }
  link.Reply(request, code, body);
  link.CloseGracefully();
}

void SwapLetterCase(std::string& text) {
  bool changed = false;
  for (char& c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      changed = true;
    }
  }
  // Digits have no case to change, so text without letters gets another last character: a final 0
  // becomes 1, anything else becomes 0.
  if (!changed && !text.empty()) text.back() = text.back() == '0' ? '1' : '0';
}

// Serves requests one at a time until the instance stops or a receive fails, which includes a
// client that stays quiet for the idle timeout. The handlers share the one message buffer, so its
// content is good only until the next Receive.
void ServeMain(Link& link, MsgBuf& msg) {
  DevSimCore& core = link.Core();
  link.Socket().SetRecvTimeoutMs(core.Config().idleTimeoutS * 1000);
  bool enveloped = false;
  while (!core.Stopping() && link.Receive(msg, enveloped)) {
    // Once a connection uses the envelope, plain messages are not trusted.
    if (link.HasEnvelope() && !enveloped) continue;
    const MsgHeadWrap& h = msg.head;
    uint16_t code = 0;
    // Checked before the refusal: when both faults are armed for a message, it is dropped
    // unanswered and the refusal stays armed for a later one. Receive has logged the message by
    // then.
    if (core.Faults().TakeIgnore(h.MsgType, h.MsgSubType)) continue;
    if (core.Faults().TakeRefusal(h.MsgType, h.MsgSubType, code)) {
      link.Reply(h, code);
      continue;
    }
    switch (h.MsgType) {
      case kMsgTypeHeartbeat:
        link.Reply(h, 0);
        break;
      case kMsgTypeSubscribe:
        if (h.MsgSubType == kMsgSubTypeSubscribeOn) link.SetSubscribed(true);
        if (h.MsgSubType == kMsgSubTypeSubscribeOff) link.SetSubscribed(false);
        break;
      case kMsgTypeAlarmReport:
        if (h.MsgSubType == kMsgSubTypeAllStatus) link.Reply(h, 0, core.AllStatusReport());
        if (h.MsgSubType == kMsgSubTypeChannelStatus) link.Reply(h, 0, core.ChannelStatusReport());
        break;  // other status requests have no answer here
      case kMsgTypeForceIFrame:
        // Four bytes of channel and one of stream type must be there before they are read.
        if (h.MsgSize >= 5) {
          const uint32_t channel = LeU32(msg.Payload());
          const uint8_t type = msg.Payload()[4];
          // Matching the session keeps another client's stream of the same channel untouched. The
          // request only sets a flag, which the stream takes at its next video frame.
          for (const auto& s : core.LiveStreams())
            if (s->Session() == link.Session() && s->Channel() == channel && s->StreamType() == type)
              s->ForceIFrame();
        }
        break;
      case kMsgTypeUdpBind: {
        uint32_t streamId = 0;
        const uint16_t ack = core.Udp().BindStream(link, msg, streamId);
        std::vector<uint8_t> body;
        // Only a successful bind carries the stream id; a refusal goes out with an empty body.
        if (ack == 0) {
          body.resize(4);
          PutLeU32(body.data(), streamId);
        }
        link.Reply(h, ack, body);
        break;
      }
      case kMsgTypeUdpClose:
        if (h.MsgSize >= 4) core.Udp().CloseStream(link, LeU32(msg.Payload()));
        break;
      // Accepted without an answer; falling to the default would treat it as a device service
      // request.
      case kMsgTypeAlarmPushed:
        break;
      case kMsgTypeRecordSearch:
        // The same type queries and deletes stored pictures, told apart by
        // their sub-types.
        if (h.MsgSubType == kMsgSubTypePictureList || h.MsgSubType == kMsgSubTypeResult)
          ServePictureQuery(link, msg);
        else
          ServeRecordSearch(link, msg);
        break;
      case kMsgTypeRecordSearchNew:
        ServeRecordSearch(link, msg);
        break;
      default:
        if (!ServeDeviceService(link, msg)) link.Reply(h, kAckUnsupported);
        break;
    }
  }
}

}  // namespace

// Runs hello, device hello, client proof and device proof in that order, for main connections and
// session sockets alike. msg is reused, so afterwards it holds the proof instead of the hello. The
// link gets its envelope key and user only on success.
bool RunSrpHandshake(Link& link, MsgBuf& msg) {
  DevSimCore& core = link.Core();
  const DevSimConfig& cfg = core.Config();
  uint16_t code = 0;
  link.SetReplyCoding(0);  // handshake messages travel plain
  if (cfg.login == LoginProfile::Legacy) {
    RefuseLogin(link, msg.head, kAckUnsupported);  // a legacy device knows no handshake
    return false;
  }
  // Looked up for the hello here and for the proof further down, each by its own sub-type, so a
  // test can refuse either step.
  if (core.Faults().TakeRefusal(msg.head.MsgType, msg.head.MsgSubType, code)) {
    RefuseLogin(link, msg.head, code);
    return false;
  }
  std::string A, identity;
  if (!ParseClientHello(msg.Payload(), msg.PayloadSize(), A, identity)) {
    link.CloseGracefully();
    return false;
  }
  const UserConfig* user = nullptr;
  // The client sends only a digest of the name, so it is compared with the digest of each
  // configured name.
  for (const UserConfig& u : cfg.users)
    if (DevSrpIdentityOf(u.name) == identity) user = &u;
  if (!user) {
    RefuseLogin(link, msg.head, kAckNoUserName);
    return false;
  }
  DevSrpServer srp;
  if (!srp.Begin(identity, core.Services().Passwords().Of(user->name), A)) {
    RefuseLogin(link, msg.head, kAckPasswordError);
    return false;
  }
  if (!link.Reply(msg.head, 0, BuildDeviceHello(srp.BHex(), srp.SaltHex()))) return false;

  bool enveloped = false;
  // No key is agreed yet, so an enveloped message is out of order here, as is anything but the
  // proof; both end the socket without a reply.
  if (!link.Receive(msg, enveloped) || enveloped || msg.head.MsgType != kMsgTypeLogin ||
      msg.head.MsgSubType != kMsgSubTypeClientProof) {
    link.CloseGracefully();
    return false;
  }
  if (core.Faults().TakeRefusal(msg.head.MsgType, msg.head.MsgSubType, code)) {
    RefuseLogin(link, msg.head, code);
    return false;
  }
  std::string M1;
  if (!ParseClientProof(msg.Payload(), msg.PayloadSize(), M1) || !srp.VerifyClientProof(M1)) {
    RefuseLogin(link, msg.head, kAckPasswordError);
    return false;
  }
  std::string M2 = srp.ServerProofHex();
  // Applied after the client's proof was accepted, so only the device's proof is wrong and the
  // device still goes on to the envelope.
  if (core.Faults().TakeWrongProof()) SwapLetterCase(M2);
  if (!link.Reply(msg.head, 0, BuildDeviceProof(M2))) return false;

  MsgEnvelopeKey key;
  srp.EnvelopeKey(key.key, key.iv);
  // Must follow the device proof: SetEnvelope switches the socket's coding, and the client needs
  // that proof in plain form.
  link.SetEnvelope(key);
  // The link has taken its own copy, which its destructor wipes, so this one need not linger on
  // the stack.
  key.Wipe();
  link.SetUser(user);
  return true;
}

// Arrives with enveloped true when Link::Run has already done the handshake, and otherwise does it
// here if the profile asks for it. Both ways meet at the login body, after which the session is
// registered, served and unregistered.
void RunMainConnection(Link& link, MsgBuf& msg, bool enveloped) {
  DevSimCore& core = link.Core();
  const DevSimConfig& cfg = core.Config();
  link.SetKind(LinkKind::Main);
  uint16_t code = 0;
  if (!enveloped) {
    link.SetReplyCoding(msg.head.Coding());  // answer as the client codes its messages
    if (core.Faults().TakeRefusal(msg.head.MsgType, msg.head.MsgSubType, code)) {
      RefuseLogin(link, msg.head, code);
      return;
    }
    if (cfg.login == LoginProfile::Srp) {
      // Credentials only through the handshake: every plain login, the
      // client's probe included, is answered with 10000.
      if (!link.Reply(msg.head, kAckSrpRequired)) return;
      // Switched only after the reply above, which still had to go out in the coding the client
      // used.
      link.Socket().SetCodingMode(kQVCodingPlain);
      link.SetReplyCoding(0);
      if (!link.Receive(msg, enveloped) || enveloped || msg.head.MsgType != kMsgTypeLogin ||
          msg.head.MsgSubType != kMsgSubTypeClientHello) {
        link.CloseGracefully();
        return;
      }
      if (!RunSrpHandshake(link, msg)) return;
      // The handshake proves the account, but the login itself is a further message and must come
      // sealed.
      if (!link.Receive(msg, enveloped) || !enveloped || !IsUserLoginMsgType(msg.head.MsgType)) {
        link.CloseGracefully();
        return;
      }
      if (core.Faults().TakeRefusal(msg.head.MsgType, msg.head.MsgSubType, code)) {
        RefuseLogin(link, msg.head, code);
        return;
      }
    }
  }

  const LoginBody body = ParseLoginBody(msg);
  if (!body.valid) {
    RefuseLogin(link, msg.head, kAckUnsupported);
    return;
  }
  const UserConfig* user = CheckCredentials(cfg, link.Core().Services().Passwords(), body, code);
  // Comparing pointers is enough, since both refer into the same cfg.users list.
  if (user && link.HasEnvelope() && user != link.User()) {
    user = nullptr;  // the body names another account than the handshake proved
    code = kAckNoUserName;
  }
  if (user) code = CheckAccount(*user);
  if (code != 0) {
    RefuseLogin(link, msg.head, code);
    return;
  }
  // Everything other threads read of a login is set before it is registered.
  link.SetUser(user);
  // Bit 0 alone decides: flags of 3 subscribe, flags of 2 do not.
  link.SetSubscribed((body.flags & 1) != 0);
  const std::shared_ptr<Link> self = core.FindLink(&link);
  // A session of 0 means there is no login; code may give the reason, and kAckUnsupported stands
  // in when it is still 0.
  const uint32_t session = self ? core.RegisterMain(self, code) : 0;
  if (session == 0) {
    RefuseLogin(link, msg.head, code ? code : kAckUnsupported);
    return;
  }
  // Sent after registration because the block carries the session value, and a client may open
  // session sockets with it as soon as it arrives.
  if (link.Reply(msg.head, 0, BuildDevInfoBlock(cfg, *user, session))) ServeMain(link, msg);
  // Reached even when the login reply failed, so a registered session does not outlive its
  // connection.
  core.UnregisterMain(session);
}

}  // namespace devsim

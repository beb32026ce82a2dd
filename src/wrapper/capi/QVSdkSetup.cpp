// The set-up calls of the C interface: the SDKs' process-wide settings, the
// network SDK's log file and the wrapper's log receiver.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "sdk/net/QVNet.h"
#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/common/CallResults.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/CQVDevice.h"

using namespace qvwrapper;

namespace {

// The P2P server block as the network SDK stores it: its whole size, with
// the two servers' addresses (128-byte texts, NUL-padded) and ports.
constexpr size_t kP2PServerInfoBytes = 520;
constexpr size_t kP2PAddressBytes = 128;
constexpr size_t kMainAddressOffset = 0;
constexpr size_t kMainPortOffset = 128;
constexpr size_t kSubAddressOffset = 132;
constexpr size_t kSubPortOffset = 260;

struct P2PServer {
  std::string address;
  int64_t port = 0;
  bool Given() const { return port != 0 && !address.empty(); }
  // An address must leave room for its NUL.
  bool Fits() const { return address.size() < kP2PAddressBytes; }
};

void PutServer(uint8_t* block, size_t addressOffset, size_t portOffset, const P2PServer& server) {
  std::memcpy(block + addressOffset, server.address.data(), server.address.size());
  const uint32_t port = static_cast<uint32_t>(server.port);
  std::memcpy(block + portOffset, &port, sizeof port);
}

constexpr const char* kLogFileName = "/QVNetLog.txt";

}  // namespace

extern "C" {

int qv_sdk_wrapper_init(const char* json) {
  Json::Value setup;
  if (!ParseJsonText(json, setup)) return kQvBadJson;
  const P2PServer main{JsonMemberText(setup, "vv main server addr"), JsonMemberInt(setup, "vv main server port")};
  const P2PServer sub{JsonMemberText(setup, "vv sub server addr"), JsonMemberInt(setup, "vv sub server port")};
  // An address that does not fit its field is refused, not cut: a cut
  // address would name another server.
  if ((main.Given() && !main.Fits()) || (main.Given() && sub.Given() && !sub.Fits())) {
    write_log("[:] call <sdk wrapper init> error:%s\n", kQvParseJsonError);
    return kQvBadJson;
  }

  const std::string p2pDirectory = JsonMemberText(setup, "bivor p2p directory");
  if (!p2pDirectory.empty()) QVNetInitZQ2PPath(p2pDirectory.c_str());
  if (setup.isObject() && setup.isMember("max hardware decode num"))
    QVPlaySetMaxHardwareDecodeNumber(static_cast<int>(JsonMemberInt(setup, "max hardware decode num")));

  if (main.Given()) {
    uint8_t block[kP2PServerInfoBytes] = {};
    PutServer(block, kMainAddressOffset, kMainPortOffset, main);
    if (sub.Given()) PutServer(block, kSubAddressOffset, kSubPortOffset, sub);
    QVNetInitP2PServerInfo(block);
  }
  return 0;
}

int qv_sdk_wrapper_uninit(const char* /*json*/) {
  // Parameter pages belong to their devices and end with them: nothing of
  // the page registry is freed here, so later parameter calls stay safe.
  return 0;
}

int qv_init_log(const char* json) {
  Json::Value setup;
  if (!ParseJsonText(json, setup)) return kQvBadJson;
  const std::string directory = JsonMemberText(setup, "directory");
  const std::string path = directory + kLogFileName;
  QVNetLogParam param{};
  // A path that does not fit the record is refused: a cut one would put the
  // log somewhere else.
  if (path.size() >= sizeof param.logPath) {
    write_log("[:] call <init log> error:%s\n", kQvParseJsonError);
    return kQvBadJson;
  }
  const int64_t maxSize = JsonMemberInt(setup, "max size");
  struct stat st {};
  if (maxSize != 0 && stat(path.c_str(), &st) == 0 && st.st_size > maxSize) std::remove(path.c_str());
  std::memcpy(param.logPath, path.c_str(), path.size() + 1);
  param.switches[QVNetLogP2PStatus] = JsonMemberBool(setup, "enable p2p log") ? 1 : 0;
  param.logDirectory = directory.c_str();
  QVNetInitLog(&param);
  return 0;
}

int qv_init_log_ex(const init_log_ex_param* param) {
  if (param == nullptr) return -1;
  set_global_log_callback(param->callback);
  if (param->json == nullptr) return -1;
  return qv_init_log(param->json);
}

int qv_destroy_p2p_resource_enter_background(void) {
  QVNetP2PEnterBackgroundDestroy();
  return 0;
}

int qv_search_device(const char* json, qv_json_callback callback, void* user) {
  return CQVDevice::search_device(json, callback, user);
}

int qv_modify_device(const char* json) { return CQVDevice::modify_device(json); }

}  // extern "C"

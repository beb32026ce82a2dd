// The device calls of the C interface: device objects, login and logout,
// the login response, rights and abilities, and the commands that go
// straight to the device.
#include <new>

#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/capi/DeviceHandle.h"
#include "wrapper/common/CallResults.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/device/DeviceRights.h"

using namespace qvwrapper;

namespace {

// "term" and "channel" of a rights query; false when the text does not
// parse. A negative channel reads as one beyond every array.
bool ReadTermAndChannel(const char* json, std::string& term, uint64_t& channel) {
  Json::Value request;
  if (!ParseJsonText(json, request)) return false;
  term = JsonMemberText(request, "term");
  const int64_t n = JsonMemberInt(request, "channel");
  // Minus one becomes 18446744073709551615, so the index stays unsigned and a plain upper bound
  // check is enough to reject it.
  channel = n < 0 ? UINT64_MAX : static_cast<uint64_t>(n);
  return true;
}

}  // namespace

extern "C" {

// The nothrow form gives null instead of throwing bad_alloc through the C interface when memory
// runs out; add_device then receives that null.
void* qv_create_device(void) { return CQVDevice::add_device(new (std::nothrow) CQVDevice()); }

int qv_destroy_device(void* device) {
  // Deleting a null pointer does nothing, so a handle for which Device gives null still answers 0.
  // The handle must not be used after this call.
  delete Device(device);
  return 0;
}

int qv_device_login_ex(const device_login_param* param) {
  if (param == nullptr || param->device == nullptr) return kQvNullDevice;
  return Device(param->device)->login(param);
}

int qv_device_login(void* device, const char* json, qv_json_callback status_callback,
                    qv_alarm_json_callback message_callback, void* user) {
  if (device == nullptr) return kQvNullDevice;
  // The braces zero every field, so whatever this shorter call has no argument for reaches login
  // as zero. The structure lives only until this call returns, so its address must not be kept.
  device_login_param param{};
  param.device = device;
  param.json = json;
  param.status_callback = status_callback;
  param.message_callback = message_callback;
  param.user = user;
  return qv_device_login_ex(&param);
}

int qv_device_logout(void* device) {
  if (device == nullptr) return kQvNullDevice;
  return Device(device)->logout();
}

int qv_reset_connection(void* device) {
  if (device == nullptr) return kQvNullDevice;
  Device(device)->reset_connection();
  // The 0 says that the reset was asked for, not that the connection is back.
  return 0;
}

int qv_get_login_rsp(void* device, char* buffer, int size) {
  if (device == nullptr) return kQvNullDevice;
  // Tested before the cast below, which would turn a size of -1 into the largest size_t and so
  // lift the limit on the copy.
  if (size <= 0) return kQvAnswerDoesNotFit;
  return CopyAnswerToBuffer(Device(device)->get_login_rsp(), buffer, static_cast<size_t>(size));
}

int qv_get_device_type(void* device) {
  return device == nullptr ? -1 : static_cast<int>(Device(device)->device_type());
}

int qv_get_channel_number(void* device) {
  return device == nullptr ? -1 : static_cast<int>(Device(device)->channel_count());
}

int qv_get_analogy_channel_number(void* device) {
  return device == nullptr ? -1 : static_cast<int>(Device(device)->analog_channel_count());
}

int qv_has_authority(void* device, const char* json) {
  std::string term;
  uint64_t channel = 0;
  // A null device and unparsed text both answer 0, which a caller cannot tell from a right that is
  // not granted.
  if (device == nullptr || !ReadTermAndChannel(json, term, channel)) return 0;
  return HasAuthority(Device(device)->get_login_rsp_json(), term, channel);
}

int qv_has_ability(void* device, const char* json) {
  std::string term;
  uint64_t channel = 0;
  if (device == nullptr || !ReadTermAndChannel(json, term, channel)) return 0;
  CQVDevice* d = Device(device);
  // Starts zeroed, so a channel that is not asked for below leaves a record of zeros and not stray
  // memory.
  ChannelStatusRecord status{};
  // The device takes a 32-bit channel. Without this test 4294967296 would wrap to channel 0, and a
  // negative channel, read as UINT64_MAX, would become 4294967295.
  if (channel <= UINT32_MAX) d->get_channel_status_rpt(static_cast<uint32_t>(channel), status.data());
  constexpr size_t kFaceFlagsOffset = 340;
  const Json::Value rsp = d->get_login_rsp_json();
  const AbilitySources sources{rsp, d->device_type(), status, d->all_status_u16(kFaceFlagsOffset)};
  return HasAbility(sources, term);
}

int qv_ptz_control(void* device, const char* json) {
  return device == nullptr ? kQvNullDevice : Device(device)->ptz_operation(json);
}

int qv_new_ptz_control(void* device, const char* json) {
  return device == nullptr ? kQvNullDevice : Device(device)->new_ptz_operation(json);
}

int qv_capture_picture_from_device(void* device, const char* json) {
  return device == nullptr ? kQvNullDevice : Device(device)->capture_picture_from_device(json);
}

int qv_remote_test(void* device, unsigned int kind, const char* json, qv_remote_test_callback callback, void* user) {
  return device == nullptr ? kQvNullDevice : Device(device)->remote_test(kind, json, callback, user);
}

int qv_send_simple_command(void* device, const simple_command_param* param) {
  if (device == nullptr) return kQvNullDevice;
  if (param == nullptr) return -1;
  return Device(device)->send_simple_command(*param);
}

int qv_start_async_query_json(void* device, const async_query_json_param* param) {
  // The 0 stands for no request, which is why qv_stop_async_json refuses that number.
  if (device == nullptr || param == nullptr) return 0;
  return Device(device)->start_async_query_json(*param);
}

int qv_start_async_set_json(void* device, const async_set_json_param* param) {
  if (device == nullptr || param == nullptr) return 0;
  return Device(device)->start_async_set_json(*param);
}

int qv_stop_async_json(void* device, int request) {
  if (device == nullptr || request == 0) return kQvNullSession;
  // Only 0 was refused above, so negative numbers pass: a request number over 2147483647 looks
  // negative as an int, and the cast brings it back, as -1 to 4294967295.
  return Device(device)->stop_async_json(static_cast<uint32_t>(request));
}

int qv_cms_register_callback(void* device, const cms_register_callback_param* param) {
  // A null device answers kQvNullSession here, as in qv_stop_async_json, and not the kQvNullDevice
  // of the other commands.
  if (device == nullptr) return kQvNullSession;
  if (param == nullptr) return -1;
  // Only the two members are handed on, not the address of the structure, so the caller may
  // release it after the call.
  Device(device)->set_cms_callback(param->callback, param->user);
  return 0;
}

}  // extern "C"

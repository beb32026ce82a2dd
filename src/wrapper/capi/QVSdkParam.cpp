// The parameter calls of the C interface: a request envelope dispatched to
// the device's own page of its key.
#include <cstring>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/common/CallResults.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/param/ChosenFiles.h"
#include "wrapper/param/ParamDispatch.h"
#include "wrapper/param/ParamPageRegistry.h"

using namespace qvwrapper;

namespace {

constexpr int kNoSuchPage = -11;
constexpr int kUnknownHandle = -1;

}  // namespace

extern "C" {

// Queries and saves each call this first, so a program need not do so itself; Build therefore has
// to bear being called again and again.
void init_global_param_page(void) { ParamPageRegistry::Instance().Build(); }

int qv_query_param(void* device, const char* json, char* buffer, int size) {
  init_global_param_page();
  if (device == nullptr) return kQvNullDevice;
  ParamEnvelope request;
  if (!ReadParamEnvelope(json, request)) return kQvBadJson;
  // Starts as the error text, so a page that gives no answer ends in -1 below and not in an empty
  // success.
  std::string reply = CParamBase::kErr;
  // The lambda writes to locals of this call, so it must run before run_param_page returns.
  const bool found = CQVDevice::get_device(device)->run_param_page(
      request.message, [&](CParamBase& page) { reply = RunParamQuery(page, request.type, request.data, request.clearText); });
  if (!found) return kNoSuchPage;
  if (reply == CParamBase::kErr) return -1;
  if (size <= 0) return kQvAnswerDoesNotFit;
  return CopyAnswerToBuffer(reply, buffer, static_cast<size_t>(size));
}

int qv_set_param(void* device, const char* json, const char* data) {
  init_global_param_page();
  if (device == nullptr) return kQvNullDevice;
  ParamEnvelope request;
  if (!ReadParamEnvelope(json, request) || data == nullptr) return kQvBadJson;
  int result = -1;
  const std::string input = data;
  const bool found = CQVDevice::get_device(device)->run_param_page(request.message, [&](CParamBase& page) {
    // A type that is not a save type leaves the result at -1: the page was found but nothing is
    // saved.
    if (IsSaveType(request.type)) result = SaveResultCode(RunParamSave(page, request.type, input));
  });
  return found ? result : kNoSuchPage;
}

int qv_choose_file(const char* path, char* handle, int size) {
  if (path == nullptr) return kQvBadJson;
  // The copy below writes the handle and its NUL without looking at the size again, so this test
  // holds only while Put gives at most 32 characters.
  if (handle == nullptr || size < 33) return kQvAnswerDoesNotFit;
  const std::string chosen = ChosenFiles::Instance().Put(path);
  // An empty handle means that Put did not take the path; the caller's buffer is left unwritten.
  if (chosen.empty()) return kQvBadJson;
  std::memcpy(handle, chosen.c_str(), chosen.size() + 1);
  return 0;
}

int qv_forget_file(const char* handle) {
  return handle != nullptr && ChosenFiles::Instance().Forget(handle) ? 0 : kUnknownHandle;
}

}  // extern "C"

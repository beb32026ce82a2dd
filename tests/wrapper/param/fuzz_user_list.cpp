// Page 505 on the bytes a device could send, and the saves a caller could
// send back: the answer read from any header and user blocks, then every
// JSON text the input's tail holds saved over them.
//
// Input: a byte n (users, at most 8), then the 48-byte header and n 272-byte
// user blocks (zeros where the input ends), then the save text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "wrapper/ParamTestDevice.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/params/system/SysParamUSer.h"

using namespace qvwrapper;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t users = data[0] % 9;
  const ParamPageSchema& schema = *FindParamSchema(SysParamUSer::kKey);
  wraptest::ParamTestDevice device(schema, users, 1);
  size_t at = 1;
  const auto fill = [&](std::vector<uint8_t>& block) {
    for (uint8_t& b : block) b = at < size ? data[at++] : 0;
  };
  fill(device.lead);
  for (auto& item : device.items) fill(item);
  ParamCacheSet caches;
  SysParamUSer page;
  page.set_transport_for_test(&device);
  page.set_caches(&caches);
  (void)page.QueryAll(false);
  (void)page.QueryAll(std::string("{\"nClient\":1}"));
  (void)page.SaveAll(std::string(reinterpret_cast<const char*>(data + at), size - at));
  return 0;
}

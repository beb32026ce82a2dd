// The device object's operations whose work belongs to subsystems not built
// yet (LAN search and device network changes). Each answers failure at once
// and says so in the log, so that a caller never mistakes it for work done.
#include "wrapper/CQVDevice.h"
#include "wrapper/WrapperLog.h"

namespace {

int NotAvailable(const std::string& logName, const char* operation) {
  write_log("[%s] call <%s> error:qv_not_available\n", logName.c_str(), operation);
  return -1;
}

}  // namespace

int CQVDevice::search_device(const char*, qv_json_callback, void*) { return NotAvailable(":", "search device"); }

int CQVDevice::modify_device(const char*) { return NotAvailable(":", "modify device"); }

/*
 * Turns the text of a parameter call into one operation on a CParamBase page. ReadParamEnvelope
 * unpacks and checks the request, RunParamQuery or RunParamSave picks the page method by type
 * code, and SaveResultCode maps a save's result for the C interface. Nothing is kept here between
 * calls, but a query switches the page's clear-text setting while it runs, so calls on one page
 * must not overlap.
 */
#include "wrapper/param/ParamDispatch.h"

#include "wrapper/JsonText.h"

namespace qvwrapper {

namespace {

constexpr int64_t kQueryWithData = 900;
constexpr int64_t kQueryCurrent = 1000;
constexpr int64_t kQuerySecondForm = 1100;
constexpr int64_t kQueryDefaults = 1200;
constexpr int64_t kQueryCached = 1300;
constexpr int64_t kModifyPassword = 800;
constexpr int64_t kSaveAll = 2000;

bool InRange(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }
// A missing type is read as 0, so it lands here as channel 0.
bool IsChannel(int64_t type) { return InRange(type, 0, 254); }

// A whole number member, or a missing one (0).
bool ReadWhole(const Json::Value& object, const char* key, int64_t& out) {
  const Json::Value& v = object[key];
  if (v.isNull()) {
    out = 0;
    return true;
  }
  // A real without a fraction passes too: 900.0 is taken as 900, while 900.5 is refused.
  if (!v.isInt64()) return false;
  out = v.asInt64();
  return true;
}

}  // namespace

bool ReadParamEnvelope(const char* json, ParamEnvelope& out) {
  Json::Value request;
  if (!ParseJsonObject(json, request)) return false;
  if (!ReadWhole(request, "message", out.message) || !ReadWhole(request, "type", out.type)) return false;
  const Json::Value& data = request["data"];
  if (!data.isNull() && !data.isString()) return false;
  out.data = data.isString() ? data.asString() : std::string();
  const Json::Value& clear = request["clearText"];
  if (!clear.isNull() && !clear.isBool()) return false;
  out.clearText = clear.isBool() && clear.asBool();
  return true;
}

namespace {

std::string RunQuery(CParamBase& page, int64_t type, const std::string& data) {
  switch (type) {
    case kQueryWithData:
      return page.QueryAll(data);
    case kQueryCurrent:
      return page.QueryAll(false);
    case kQuerySecondForm:
      return page.QueryAll2();
    case kQueryDefaults:
      return page.QueryAll(true);
    case kQueryCached:
      return page.GetAll();
    default:
      break;
  }
  // The code goes on as it came: 300 reaches the page as 300, not as 0.
  if (InRange(type, 300, 554)) return page.QueryOneEx(static_cast<int>(type));
  if (IsChannel(type)) return page.QueryOne(static_cast<int>(type));
  return CParamBase::kErr;
}

// Secrets in clear for one call, never beyond it.
class ClearTextScope {
 public:
  ClearTextScope(CParamBase& page, bool clear) : m_page(page) { m_page.set_clear_secrets(clear); }
  ~ClearTextScope() { m_page.set_clear_secrets(false); }
  ClearTextScope(const ClearTextScope&) = delete;
  ClearTextScope& operator=(const ClearTextScope&) = delete;

 private:
  CParamBase& m_page;
};

}  // namespace

std::string RunParamQuery(CParamBase& page, int64_t type, const std::string& data, bool clearText) {
  // Lives until the answer text is made, and its destructor resets the page even if the query
  // throws.
  const ClearTextScope scope(page, clearText);
  return RunQuery(page, type, data);
}

// Has to name the same types as the branches of RunParamSave.
bool IsSaveType(int64_t type) { return type == kModifyPassword || type == kSaveAll || IsChannel(type); }

int RunParamSave(CParamBase& page, int64_t type, const std::string& data) {
  if (type == kModifyPassword) return page.ModifyPassword(data);
  if (type == kSaveAll) return page.SaveAll(data);
  if (IsChannel(type)) return page.SaveOne(static_cast<int>(type), data);
  return CParamBase::kSaveFailed;
}

int SaveResultCode(int pageResult) {
  if (pageResult == CParamBase::kSaveDone) return 0;
  return pageResult == CParamBase::kSaveNoRight ? -18 : -1;
}

}  // namespace qvwrapper

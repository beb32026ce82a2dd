// The request envelope of the parameter calls and its dispatch to a page
// operation by type code:
//   {"message": page key, "type": type code (missing: 0), "data": text,
//    "clearText": true to have this one query answer secret keys in clear}
// Query types: 900 QueryAll(data), 1000 QueryAll(false), 1100 QueryAll2(),
// 1200 QueryAll(true), 1300 GetAll(), 300-554 QueryOneEx(type), 0-254
// QueryOne(channel); save types: 800 ModifyPassword, 2000 SaveAll, 0-254
// SaveOne(channel). Any other type reaches no operation.
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/param/CParamBase.h"

namespace qvwrapper {

struct ParamEnvelope {
  int64_t message = 0;
  int64_t type = 0;
  std::string data;
  bool clearText = false;
};

// False when the text does not parse, is no object, or "message", "type"
// or "data" is of another kind (a number that is not whole, a text where a
// number belongs, an embedded object as data).
bool ReadParamEnvelope(const char* json, ParamEnvelope& out);

// The page's answer, or "err" when the type reaches no operation.
// `clearText` holds for this call only.
std::string RunParamQuery(CParamBase& page, int64_t type, const std::string& data, bool clearText = false);
bool IsSaveType(int64_t type);
// The page's save result, for a type IsSaveType accepts.
int RunParamSave(CParamBase& page, int64_t type, const std::string& data);
// The C interface's code of a save result: 0 done, -18 no right, -1 otherwise.
int SaveResultCode(int pageResult);

}  // namespace qvwrapper

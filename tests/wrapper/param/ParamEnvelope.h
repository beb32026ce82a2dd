// The request envelope of a parameter query or save, as the pages' tests
// send it to qv_query_param / qv_set_param: the page key, the request type
// and, for the requests that carry one, their data text.
#pragma once

#include <json/json.h>

#include <string>

#include "wrapper/JsonText.h"

namespace wraptest {

inline std::string ParamEnvelope(int key, int type, const std::string& data = "") {
  Json::Value request;
  request["message"] = key;
  request["type"] = type;
  if (!data.empty()) request["data"] = data;
  return qvwrapper::WriteJsonText(request);
}

}  // namespace wraptest

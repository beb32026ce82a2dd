// The device's user list (block 505) as a device could send it, read into
// its JSON form and written back with a new password.
//
// Input: the 48-byte header, then 272-byte user records; a shorter tail is
// a record cut short, a shorter input a header cut short.
#include <algorithm>
#include <cstdint>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/params/system/DevUserList.h"

using namespace qvwrapper;

namespace {

size_t gSink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParamBlocks blocks;
  const size_t header = std::min<size_t>(size, DevUserList::kHeaderBytes);
  blocks.item.assign(data, data + header);
  for (size_t at = header; at < size; at += DevUserList::kUserBytes) {
    const size_t n = std::min<size_t>(size - at, DevUserList::kUserBytes);
    blocks.elements.emplace_back(data + at, data + at + n);
  }
  Json::Value users;
  if (!DevUserList::ToJson(blocks, users)) return 0;
  gSink += WriteJsonText(users).size();
  if (users.size() > 0) {
    users[0]["Password"] = users[0]["Password2"] = "n3w";
    users[0]["c32Password"] = "n3w";
  }
  gSink += DevUserList::FromJson(users, blocks) ? 1 : 0;
  return 0;
}

// Request bodies of the parameter transactions and device commands. Every
// caller block begins with a u32 holding its own size in bytes; the builders
// read exactly that many bytes and refuse sizes that cannot be a block (below
// 4 bytes) or that no message could carry.
#pragma once

#include <cstdint>
#include <vector>

namespace qvnet {

// The length-prefixed form {u32 n}{n bytes of the block, whose first u32 is
// n}; empty for a null block. False (body cleared) for an impossible n.
bool MakeReqData(const void* block, std::vector<uint8_t>& body);

// The save body of MsgType 216:
//   {u32 total}{header block}[{u32 count x (s + 4)}{count x ({u32 s}{s bytes})}]
// where s is the first u32 of the first item and items lie s bytes apart in
// the caller's array. With items but no header the 4-byte block {u32 4}
// stands in for the header. Neither header nor items (or a count below 1
// without a header): empty body. False for impossible sizes.
bool MakeSaveBody(const void* header, const void* items, int32_t itemCount, std::vector<uint8_t>& body);

}  // namespace qvnet

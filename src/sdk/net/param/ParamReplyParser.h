// The parsers of parameter replies. Each walks a reply body from the device
// and hands its records to the caller's callbacks or destination, sized to
// the caller's record: a device record shorter than the caller's is copied
// into a zero-filled record of the caller's size; a longer one is handed over
// in place (and the caller reads only its own size). Either way the record's
// first u32 reads the caller's size, except that short records of parameter
// type 524 keep the device's size. Nothing is read outside the body:
// a length that points past it makes the parse fail (0); callbacks already
// made stay made.
#pragma once

#include <cstdint>

#include "sdk/net/QVNet.h"

namespace qvnet {

struct ParamReplySink {
  uint32_t paramType = 0;
  uint32_t itemSize = 0;  // the caller's item record
  QVNetParamCallback itemCallback = nullptr;
  uint32_t elementSize = 0;  // the caller's list element record
  QVNetParamCallback listCallback = nullptr;
  void* user = nullptr;
};

// Parser A, for query replies (MsgType 211 and 217):
//   {u32 total = MsgSize - 4}{item block}[{u32 L}{elements within L bytes}]
// where each element is {u32 stride e}{e bytes whose first u32 z <= e is the
// element's size}. The list is walked only with a list callback. 1 or 0.
// The body is changed during a call that hands a record over in place and
// restored afterwards.
int ParseQueryReply(uint8_t* body, uint32_t msgSize, const ParamReplySink& sink);

// Parser B, for temporary parameter replies of MsgSubType 0. With an item
// destination (itemSize bytes, followed in the caller's memory by a u32
// capacity C and an extra area of C bytes) the body is {u32 c}{record...}
// with 0 < c <= itemSize, and bytes beyond the caller's item size go to the
// extra area; without one the body is a run of records of c bytes each. The
// first record goes to the destination, else to the item callback; with a
// list callback every record from the same start is handed over in turn,
// each record's first u32 giving its length. An empty reply succeeds.
int ParseTemporaryReply(uint8_t* body, uint32_t msgSize, void* itemDestination, const ParamReplySink& sink);

// The raw copy of temporary replies of other sub-types: min(itemSize,
// MsgSize) bytes (MsgSize when itemSize is 0) to the destination, else to the
// item callback (zero-filled up to itemSize when the reply is shorter). An
// empty reply succeeds; neither destination nor callback fails.
int CopyRawReply(const uint8_t* body, uint32_t msgSize, void* itemDestination, const ParamReplySink& sink);

}  // namespace qvnet

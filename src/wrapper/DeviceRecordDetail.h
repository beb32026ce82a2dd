// The record item of a device's day search (RecordDetailRsp, 28 bytes: item
// size, first and last second, record type, file size) for the layers above
// the wrapper: the record alone, not the network SDK's whole interface.
#pragma once

#include <cstddef>

#include "sdk/net/QVNetRecordDetail.h"

static_assert(sizeof(RecordDetailRsp) == 28, "RecordDetailRsp is the 28-byte wire record");
static_assert(offsetof(RecordDetailRsp, recordType) == 20, "record type after the two times");

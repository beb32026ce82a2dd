/*
 * The record item of a detail search (RecordDetailRsp), on its own like the
 * date and time record: the layers above the wrapper keep found record files
 * in it without the whole interface (QVNet.h includes it). Compiles as C11
 * and as C++.
 */
#ifndef QV_SDK_NET_QVNETRECORDDETAIL_H
#define QV_SDK_NET_QVNETRECORDDETAIL_H

#include <stdint.h>

#include "sdk/net/QVNetDateTime.h"

#pragma pack(push, 1)

/* One record file of a detail search (28 bytes). */
typedef struct RecordDetailRsp {
  uint32_t StructSize; /* 0 */
  DateTime begin;      /* 4 */
  DateTime end;        /* 12 */
  uint32_t recordType; /* 20 */
  uint32_t fileSize;   /* 24 */
} RecordDetailRsp;

#pragma pack(pop)

#endif /* QV_SDK_NET_QVNETRECORDDETAIL_H */

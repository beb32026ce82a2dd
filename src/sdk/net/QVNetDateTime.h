/*
 * The device's date and time record (DateTime), the one record of the
 * network SDK's interface that the layers above the wrapper pass around
 * (alarm times, record spans): on its own, so that they need not include
 * the whole interface (QVNet.h includes it). Compiles as C11 and as C++.
 */
#ifndef QV_SDK_NET_QVNETDATETIME_H
#define QV_SDK_NET_QVNETDATETIME_H

#include <stdint.h>

#pragma pack(push, 1)

/* A device's date and time (8 bytes). */
typedef struct DateTime {
  uint16_t year;
  uint8_t month; /* 1-12 */
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t reserved;
} DateTime;

#pragma pack(pop)

#endif /* QV_SDK_NET_QVNETDATETIME_H */

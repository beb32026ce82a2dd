// The entry points of the other vendors' back ends: each answers at once
// with its fixed value (OtherVendors.h).
#include "wrapper/OtherVendors.h"

#define QV_STUB_DEFINE(P, NAME, TYPE, ANSWER, PARAMS) \
  TYPE P##_##NAME PARAMS { return static_cast<TYPE>(ANSWER); }

extern "C" {

QV_STUB_ENTRIES_HIK(QV_STUB_DEFINE)
QV_STUB_ENTRIES_DH(QV_STUB_DEFINE)
QV_STUB_ENTRIES_ONVIF(QV_STUB_DEFINE)

}  // extern "C"

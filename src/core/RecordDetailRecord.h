// The record item of a device's day search (RecordDetailRsp) as the pages
// keep found record files in it (remote playback's entries and downloads).
#pragma once

#include "core/DateTimeRecord.h"
#include "wrapper/DeviceRecordDetail.h"

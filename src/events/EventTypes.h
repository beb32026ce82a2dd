// The event type numbers of the whole program (1000 to 1049): one registry
// shared by every subsystem. Numbers without a constant of their own are
// listed under the name of what they carry. 1002, 1011, 1012, 1015 to 1025,
// 1041 and 1042 are not used.
#pragma once

#include <QEvent>

enum QVEventType : int {
  EVT_DEV_LOGIN_STATUS = 1000,        // QDevDataEvent: connection status JSON -> DeviceIteminfo
  EVT_DEV_SEARCH_RESULT = 1001,       // QDevDataEvent: one LAN search result, or none at the end
  EVT_PREVIEW_STATUS = 1003,          // QDevDataEvent: live preview status JSON
  EVT_RECORD_SEARCH_DAY = 1004,       // QDevDataEvent: record search by day
  EVT_RECORD_SEARCH_MONTH = 1005,     // QDevDataEvent: record search by month
  EVT_PLAYBACK_STATUS = 1006,         // QDevDataEvent: remote or synchronised playback status
  EVT_DEV_ALARM_DATA = 1007,          // QAlaramEvent: raw alarm report
  EVT_UPGRADE_STATUS = 1008,          // QDevDataEvent: firmware upgrade progress
  EVT_DOWNLOAD_FILE_STATUS = 1009,    // QDevDataEvent: download by file
  EVT_DOWNLOAD_TIME_STATUS = 1010,    // QDevDataEvent: download by time span
  EVT_TALK_DEVICE_STATUS = 1013,      // QDevDataEvent: talk to the device
  EVT_TALK_CHANNEL_STATUS = 1014,     // QDevDataEvent: talk to a channel
  EVT_DB_STOPPED = 1026,              // plain QEvent: the database thread has ended
  EVT_PARAM_QUERY_RESULT = 1027,      // QDevDataEvent (id, result, reply JSON)
  EVT_PARAM_SET_RESULT = 1028,        // QDevDataEvent (id, result)
  EVT_SIMPLE_CMD_RESULT = 1029,       // QDevDataEvent (sub-command, result, data)
  EVT_DEVICE_TABLE_RESULT = 1030,     // QDataBaseEvent: TDevice operations
  EVT_GROUPS_LOADED = 1031,           // QDataBaseEvent: TGroup load
  EVT_GROUP_CHANNELS_RESULT = 1032,   // QDataBaseEvent: TGroupChannel operations
  EVT_FACE_ALARM_DATA = 1033,         // QDevDataEvent: face alarm report bytes
  EVT_FACE_OP_DATA = 1034,            // QDevDataEvent: face parameter reply or status
  EVT_FILE_CONVERT_STATUS = 1035,     // QDevDataEvent: file conversion status JSON
  EVT_LOCAL_PLAYBACK_STATUS = 1036,   // QDevDataEvent: local playback status JSON
  EVT_PICTURE_DATA = 1037,            // QPicDataEvent: a rendered picture
  EVT_REMOTE_TEST_RESULT = 1038,      // QDevDataEvent (test kind, 0, reply JSON)
  EVT_SERVICES_READY = 1039,          // plain QEvent: the start-up loads are done
  EVT_LOG_RECORDS = 1040,             // QlogEvent: log search results
  EVT_DEV_ALARM_JSON = 1043,          // QDevDataEvent (name, alarm JSON)
  EVT_WEB_PAGE_DATA = 1044,           // QDevDataEvent handed to the web page directly, never posted
  EVT_RECORD_PLANS_LOADED = 1045,     // QDataBaseEvent: local record plans loaded
  EVT_LOCAL_DAY_FILES = 1046,         // QLocalPbDataEvent: record files of a day
  EVT_LOCAL_SPAN_DAYS = 1047,         // QLocalPbDataEvent: days of a span that have records
  EVT_EMAPS_RESULT = 1048,            // QDataBaseEvent: TEmap operations
  EVT_EMAP_OBJECTS_LOADED = 1049,     // QDataBaseEvent: TEmapObject load
};

static_assert(int(EVT_DEV_LOGIN_STATUS) >= int(QEvent::User) && int(EVT_EMAP_OBJECTS_LOADED) < int(QEvent::MaxUser),
              "custom event numbers lie in Qt's user range");

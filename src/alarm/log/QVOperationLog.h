// One row of the operation log (TOperationLog): what the operator did to
// which object. The names are stored with the row, so a later rename or
// delete does not change what the log shows. IDs are -1 where the entry has
// no such object.
#pragma once

#include "alarm/log/QVLogBaseClass.h"

class QVOperationLog : public QVLogBaseClass {
  Q_OBJECT

 public:
  // The object of the operation (the LogType column).
  enum OperationSubType : int {
    kDevice = 1,
    kGroup = 2,
    kGroupChannel = 3,
    kDeviceParameters = 4,
    kLiveView = 5,
    kPtzControl = 6,
    kCameraParameters = 7,
    kRemotePlayback = 8,
    kLocalPlayback = 9,
    kLogSearch = 10,
    kLogBackup = 11,
    kUserAccount = 12,
    kAllTypes = 13,  // searches only, never stored
  };
  // What was done (the Content column).
  enum OperationManner : int {
    kAdd = 0,
    kDelete = 1,
    kModify = 2,
    kStart = 3,
    kStop = 4,
    kPerform = 5,  // set, control, search or back up
  };

  explicit QVOperationLog(QObject* parent = nullptr);

  qint64 m_userID = -1;
  qint64 m_groupID = -1;
  qint64 m_groupDeviceID = -1;  // not stored
  qint64 m_groupChannelID = -1;
  quint32 m_content = 0;  // an OperationManner
  qint8 m_logType = 0;    // an OperationSubType
};

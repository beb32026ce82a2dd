// One row of the system log (TSystemLog): a login, logoff, lock or unlock
// of a user, whose name is looked up when the row is read.
#pragma once

#include "alarm/log/QVLogBaseClass.h"

class QVSystemLog : public QVLogBaseClass {
  Q_OBJECT

 public:
  enum SystemSubType : int {
    kLogin = 1,
    kLogoff = 2,
    kLock = 3,
    kUnlock = 4,
    kAllTypes = 5,  // searches only, never stored
  };

  explicit QVSystemLog(QObject* parent = nullptr);

  qint64 m_userID = 0;
  quint32 m_content = 0;  // the sub-type again
  qint8 m_logType = 0;    // a SystemSubType
};

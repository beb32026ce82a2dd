// One log entry in memory, as the log search shows it: the names of its
// user, group, device and channel, its time and its texts. The local logs
// make the subclasses of their tables; a device's own log is read into
// plain records of this class.
#pragma once

#include <QObject>
#include <QString>

class QVLogBaseClass : public QObject {
  Q_OBJECT

 public:
  // Which of group, device and channel an alarm entry or a search is bound to.
  enum LogLevel : int {
    kUserOnly = 1,             // no group, no channel
    kGroup = 2,                // a group
    kGroupDevice = 4,          // a group and a device (no search takes it)
    kGroupChannel = 5,         // a group and a channel of it
    kChannelWithoutGroup = 6,  // a channel without a group: nothing is searched
  };

  explicit QVLogBaseClass(QObject* parent = nullptr);

  QString m_userName;
  QString m_groupName;
  QString m_deviceName;
  QString m_channelName;
  // "yyyy-MM-dd hh:mm:ss": local time in a record read from a log; the
  // stored form (qvLogTime::stored) in a record to write.
  QString m_happenTime;
  QString m_contentText;  // made when the entry is read
  QString m_typeText;     // made when the entry is read
  QString m_comment;      // never filled by the client
};

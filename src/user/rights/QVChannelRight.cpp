/*
 * Gives the eight named right flags a second access by index, so that copying, filling and the
 * database code can loop over them. The index order is shared by right() and setRight().
 */
#include "user/rights/QVChannelRight.h"

QVChannelRight::QVChannelRight(QObject* parent) : QObject(parent) {}

QVChannelRight::QVChannelRight(const QVChannelRight& other) : QVChannelRight(other, other.parent()) {}

// Only the IDs and rights are copied; a QObject's name and connections are not.
QVChannelRight::QVChannelRight(const QVChannelRight& other, QObject* parent) : QObject(parent) {
  UserID = other.UserID;
  GroupChannelID = other.GroupChannelID;
  for (int i = 0; i < kRightCount; ++i) setRight(i, other.right(i));
}

void QVChannelRight::initSuperRight(qint64 userID, qint64 groupChannelID) {
  UserID = userID;
  GroupChannelID = groupChannelID;
  for (int i = 0; i < kRightCount; ++i) setRight(i, true);
}

// A default right equals a super right: all eight are on.
void QVChannelRight::initDefaultRight(qint64 userID, qint64 groupChannelID) {
  initSuperRight(userID, groupChannelID);
}

bool QVChannelRight::right(int i) const {
  switch (i) {
    case 0: return LiveView;
    case 1: return PTZControl;
    case 2: return Capture;
    case 3: return Record;
    case 4: return Playback;
    case 5: return DownloadRecord;
    case 6: return RemoteRecord;
    case 7: return LocalPlayBack;
    default: return false;
  }
}

// The cases must match those of right(), or copies would swap flags. An index outside 0 to 7
// changes nothing.
void QVChannelRight::setRight(int i, bool on) {
  switch (i) {
    case 0: LiveView = on; break;
    case 1: PTZControl = on; break;
    case 2: Capture = on; break;
    case 3: Record = on; break;
    case 4: Playback = on; break;
    case 5: DownloadRecord = on; break;
    case 6: RemoteRecord = on; break;
    case 7: LocalPlayBack = on; break;
    default: break;
  }
}

// What an account login and a user switch ask of the pages around them: the
// operator's consent to stop the live views, the stop of the cells that show
// the channels, and the system log entries of a login and a logoff. The live
// view and the log front end register their parts; the login dialog's
// default (QVAccountSessionDialogs) asks with the confirmation box and logs
// through the users' log category.
#pragma once

#include <QList>

class QVUser;
class qvChannelData;

class QVAccountSessionApi {
 public:
  virtual ~QVAccountSessionApi() = default;
  // True when the operator agrees to stop the playing channels.
  virtual bool confirmStopPlaying() = 0;
  // Stops the live cells that show the channels.
  virtual void stopPlaying(const QList<qvChannelData*>& channels) = 0;
  // The system log entries of a login and of a logoff of the account.
  virtual void logUserLogin(const QVUser& user) = 0;
  virtual void logUserLogoff(const QVUser& user) = 0;
};

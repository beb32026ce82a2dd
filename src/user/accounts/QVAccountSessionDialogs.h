// The users subsystem's own answers to what a user switch asks of the pages
// around it (QVAccountSessionApi): the confirmation box before live views
// stop, and the login and logoff entries as log lines of the users' log
// category. The live view and the log front end replace them with theirs
// when they register.
#pragma once

#include "user/accounts/QVAccountSessionApi.h"

class QVAccountSessionDialogs : public QVAccountSessionApi {
 public:
  // Text 1133 in a confirmation box framed with title 277; Yes is true.
  bool confirmStopPlaying() override;
  // Each channel's cell through the live view's cell stop (none registered:
  // a log line per channel).
  void stopPlaying(const QList<qvChannelData*>& channels) override;
  void logUserLogin(const QVUser& user) override;
  void logUserLogoff(const QVUser& user) override;
};

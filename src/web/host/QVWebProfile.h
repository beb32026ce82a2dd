// The one web profile of the device web pages, shared by every view of the
// process: off the record (no storage name, so no cookies, cache or local
// storage reach the disk), every request passing the guard (qrc: only).
// One profile for all views: a profile made per view keeps part of the
// engine's memory after it goes, so repeated opens would grow the process.
// Made on first use, owned by the application object. Main thread only.
#pragma once

class QVWebRequestGuard;
class QWebEngineProfile;

class QVWebProfile {
 public:
  static QWebEngineProfile* profile();
  static QVWebRequestGuard* guard();
};

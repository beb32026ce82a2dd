// What the window shell (the application frame) calls on pages and panels
// of the subsystems that build them: the live-view page, the remote playback
// page, the alarm panel and the about box. Each subsystem installs its part
// in the service registry (ServiceRegistry.h) under the interface; every
// method does nothing until it is overridden, and one nobody installed is
// skipped. A page is handed over as the widget the shell holds; the
// subsystem knows its own class behind it.
#pragma once

class QWidget;

// The live-view page ("Mainview").
class QVLiveViewPageApi {
 public:
  virtual ~QVLiveViewPageApi() = default;
  // Leaving: mutes the selected cell's sound; returning: opens it again.
  virtual void openOrCloseSoundForPageChange(QWidget* /*page*/, bool /*leaving*/) {}
  // Leaving: pauses the playing cells and marks them; returning: restarts
  // exactly the marked cells.
  virtual void openOrClosePreviewForPageChange(QWidget* /*page*/, bool /*leaving*/) {}
  // Stops every cell (the page is about to be destroyed).
  virtual void doStopAllClicked(QWidget* /*page*/) {}
};

// The remote playback page ("Remote_PlayBack").
class QVPlaybackPageApi {
 public:
  virtual ~QVPlaybackPageApi() = default;
  // With true stops playback; turns the playback sound button off.
  virtual void openOrCloseSoundForPageChange(QWidget* /*page*/, bool /*leaving*/) {}
  // Stops remote playback and closes every playback window.
  virtual void stopAllPlayBack(QWidget* /*page*/, bool /*clearSegments*/) {}
};

// The alarm panel ("alarm", a dock widget whose title bar is the alarm bar).
class QVAlarmPanelApi {
 public:
  virtual ~QVAlarmPanelApi() = default;
  // The alarm bar's buttons of the docked form.
  virtual void setButtonVisiable(QWidget* /*panel*/, bool /*visible*/) {}
  // The alarm bar's in-tab flag.
  virtual void setInTab(QWidget* /*panel*/, bool /*inTab*/) {}
  // Whether the alarm bar's alarm area is collapsed.
  virtual bool isHide(QWidget* /*panel*/) const { return false; }
  // The panel's content widget (the alarm list), or null.
  virtual QWidget* content(QWidget* /*panel*/) const { return nullptr; }
};


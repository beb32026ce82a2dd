// What the window shell tests share: a main window as the application makes
// one (it registers itself as the main window), pages with the names the
// shell knows, recorders of the page hooks the shell calls, and a drag
// runner that plays the operator's drop on a title bar.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "app/shell/QVWindBase.h"
#include "core/services/QVShellPageApis.h"

class QDrag;
class QMimeData;
class TitleBar;

namespace qvtest {

// A main window of the shell: it is s_mainwindow while it lives.
class ShellMainWindow : public QVWindBase {
 public:
  ShellMainWindow();
  ~ShellMainWindow() override;
  void closeWindowRespone() override { ++closesWithoutQuestion; }
  int closeRequests = 0;
  int closesWithoutQuestion = 0;
};

// A page named as the shell expects ("Mainview", "Remote_PlayBack", ...).
QWidget* makePage(const QString& objectName);

// Records the shell's calls on the live-view, playback and alarm pages.
class PageHookRecorder : public QVLiveViewPageApi, public QVPlaybackPageApi, public QVAlarmPanelApi {
 public:
  void openOrCloseSoundForPageChange(QWidget* page, bool leaving) override;
  void openOrClosePreviewForPageChange(QWidget* page, bool leaving) override;
  void doStopAllClicked(QWidget* page) override;
  void stopAllPlayBack(QWidget* page, bool clear) override;
  void setButtonVisiable(QWidget* panel, bool visible) override;
  void setInTab(QWidget* panel, bool inTab) override;
  bool isHide(QWidget*) const override { return alarmHidden; }

  QStringList calls;
  bool alarmHidden = false;
};

// Installs the recorder under the three interfaces for the scope.
class PageHookScope {
 public:
  PageHookScope();
  ~PageHookScope();
  PageHookRecorder& hooks() { return *m_hooks; }

 private:
  std::shared_ptr<PageHookRecorder> m_hooks;
};

// What a title bar did with a drag delivered to it at one point: the enter,
// move and drop events in turn (the move and drop only when the one before
// was accepted).
struct DropResult {
  bool entered = false;
  bool moved = false;
  bool dropped = false;
  Qt::DropAction action = Qt::IgnoreAction;
};
DropResult deliverDrop(QWidget* bar, QMimeData* data, QPoint at);

// While it lives, a tab drag drops on `target` at x (bar coordinates) by
// sending it the drag's enter, move and drop events, or, with no target,
// ends as a drop outside every title bar. Counts the drags it ran.
class DropOnBar {
 public:
  explicit DropOnBar(TitleBar* target = nullptr, int x = 0);
  ~DropOnBar();
  void retarget(TitleBar* target, int x) {
    m_target = target;
    m_x = x;
  }
  int drags = 0;
  bool lastAccepted = false;

 private:
  Qt::DropAction run(QDrag* drag);
  QPointer<TitleBar> m_target;
  int m_x;
};

// Deletes what close() and deleteLater() left for the event loop.
void flushDeferredDeletes();

}  // namespace qvtest

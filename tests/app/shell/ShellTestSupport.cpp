/*
 * Gives the window shell tests a main window, pages, page hooks and a drag without real pages or a
 * real mouse. Calls on the three hook interfaces end in one list of strings, in the order they
 * came, and a tab drag is turned into drag events sent straight to a title bar. The main window
 * pointer, the registry entries and the drag runner are shared by the whole program: constructors
 * set them and destructors clear them without restoring an earlier value, so objects of one kind
 * must not overlap. The global environment at the end is registered during static initialisation,
 * before the tests run.
 */
#include "app/shell/ShellTestSupport.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

#include "app/shell/TitleBar.h"
#include "core/services/ServiceRegistry.h"

namespace qvtest {

// Close requests are just counted here, so a test can see that one was made while the window stays
// as it is.
ShellMainWindow::ShellMainWindow() : QVWindBase(nullptr, false) {
  s_mainwindow = this;
  connect(this, &QVWindBase::closeWindowRequest, this, [this] { ++closeRequests; });
}

ShellMainWindow::~ShellMainWindow() {
  // Sub-windows go with the main window, as the close sequence does it.
  const QList<QVWindBase*> subs = m_subWindows;
  // The loop below runs over the copy, so a sub-window that changes m_subWindows while it is
  // destroyed cannot disturb it. s_mainwindow is already null by then.
  m_subWindows.clear();
  s_mainwindow = nullptr;
  qDeleteAll(subs);
  m_pPages.clear();
}

// The page has no parent, so it belongs to the caller until something else takes it over.
QWidget* makePage(const QString& objectName) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  return page;
}

namespace {

// A null page is recorded as "null", so a test can check for it instead of crashing on it.
QString name(QWidget* page) { return page ? page->objectName() : QStringLiteral("null"); }

}  // namespace

// Leaving a page named Mainview is recorded as "sound Mainview leave", and showing it as "sound
// Mainview show".
void PageHookRecorder::openOrCloseSoundForPageChange(QWidget* page, bool leaving) {
  calls << QStringLiteral("sound %1 %2").arg(name(page), leaving ? QStringLiteral("leave") : QStringLiteral("show"));
}

void PageHookRecorder::openOrClosePreviewForPageChange(QWidget* page, bool leaving) {
  calls << QStringLiteral("preview %1 %2").arg(name(page), leaving ? QStringLiteral("leave") : QStringLiteral("show"));
}

void PageHookRecorder::doStopAllClicked(QWidget* page) { calls << QStringLiteral("stopAll %1").arg(name(page)); }

// A bool passed to arg() is written as a number: clearing Remote_PlayBack gives "stopPlayback
// Remote_PlayBack 1", and false gives 0.
void PageHookRecorder::stopAllPlayBack(QWidget* page, bool clear) {
  calls << QStringLiteral("stopPlayback %1 %2").arg(name(page)).arg(clear);
}

void PageHookRecorder::setButtonVisiable(QWidget* panel, bool visible) {
  calls << QStringLiteral("alarmButtons %1 %2").arg(name(panel)).arg(visible);
}

void PageHookRecorder::setInTab(QWidget* panel, bool inTab) {
  calls << QStringLiteral("alarmInTab %1 %2").arg(name(panel)).arg(inTab);
}

// The three pointers share ownership of one recorder, each pointing at its own base class part, so
// calls through different interfaces keep their order in one list.
PageHookScope::PageHookScope() : m_hooks(std::make_shared<PageHookRecorder>()) {
  auto& registry = ServiceRegistry::instance();
  registry.install<QVLiveViewPageApi>(std::shared_ptr<QVLiveViewPageApi>(m_hooks, m_hooks.get()));
  registry.install<QVPlaybackPageApi>(std::shared_ptr<QVPlaybackPageApi>(m_hooks, m_hooks.get()));
  registry.install<QVAlarmPanelApi>(std::shared_ptr<QVAlarmPanelApi>(m_hooks, m_hooks.get()));
}

PageHookScope::~PageHookScope() {
  auto& registry = ServiceRegistry::instance();
  registry.remove<QVLiveViewPageApi>();
  registry.remove<QVPlaybackPageApi>();
  registry.remove<QVAlarmPanelApi>();
}

// The runner holds `this`, so it must be taken out before the object dies, which the destructor
// does.
DropOnBar::DropOnBar(TitleBar* target, int x) : m_target(target), m_x(x) {
  QVWindBase::setDragRunner([this](QDrag* drag) { return run(drag); });
}

DropOnBar::~DropOnBar() { QVWindBase::setDragRunner(nullptr); }

Qt::DropAction DropOnBar::run(QDrag* drag) {
  ++drags;
  lastAccepted = false;
  // m_target is a QPointer, so a bar deleted in the meantime counts as no target. The drag has
  // been counted by then, and lastAccepted is false, not left from the drag before.
  if (!m_target) return Qt::IgnoreAction;
  // The drop lands at half the bar's height: a bar 30 high gets y = 15.
  const DropResult result = deliverDrop(m_target, drag->mimeData(), QPoint(m_x, m_target->height() / 2));
  lastAccepted = result.dropped;
  return result.action;
}

// sendEvent returns after the bar has handled the event, so its answer can be read at once. A
// refusal ends the sequence and leaves the later flags false and the action at IgnoreAction.
DropResult deliverDrop(QWidget* bar, QMimeData* data, QPoint at) {
  DropResult result;
  QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &enter);
  result.entered = enter.isAccepted();
  if (!result.entered) return result;
  QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &move);
  result.moved = move.isAccepted();
  if (!result.moved) return result;
  QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &drop);
  result.dropped = drop.isAccepted();
  // The action is taken over for an accepted drop alone; it is MoveAction unless the bar chose
  // another.
  if (result.dropped) result.action = drop.dropAction();
  return result;
}

void flushDeferredDeletes() {
  // Deferred deletes are sent by name because processEvents() alone can leave them waiting for an
  // outer event loop; null means every receiver. The call after it handles what the deletions
  // posted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace qvtest

// ---- The program's environment --------------------------------------------------------

#include <gtest/gtest.h>

#include "core/standins/LocatorEnvironment.h"
#include "widgets/WidgetTestServices.h"

namespace {

// The registry object with the user services (the device of device login
// exists from then on), the English texts and the skin.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new qvtest::LocatorEnvironment(&qvtest::installWidgetServices));

}  // namespace

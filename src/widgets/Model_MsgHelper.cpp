/*
 * Builds, places and disposes of the notice windows. The toast functions share one path:
 * makeToast() creates a parentless window, title, style and text are set, and place() shows it, or
 * it is deleted when setText() refuses the text. Three guarded pointers track the latest general,
 * information and alarm toast, and become null by themselves when the window is destroyed.
 */
#include "widgets/Model_MsgHelper.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "widgets/notices/ToastRules.h"
#include "widgets/notices/Widget_Popup.h"

namespace {

constexpr int kInfoToastMs = 6000;
// Title styles of the dialog frame's title bar.
constexpr int kNormalTitle = 2;
constexpr int kRedTitle = 3;

QString titleOf(int kind) {
  const int id = toastTitleTextId(kind);
  return id ? coreText(id) : QString();
}

}  // namespace

Model_MsgHelper::Model_MsgHelper(QObject* parent) : QObject(parent) {}

Model_MsgHelper::~Model_MsgHelper() {
  // The toasts have no parent that would delete them. A pointer whose toast is already gone is
  // null, and deleting null does nothing.
  delete m_pCurrent.data();
  delete m_pInfo.data();
  delete m_pAlarm.data();
}

Widget_Popup* Model_MsgHelper::currentToast() const { return m_pCurrent.data(); }

Widget_Popup* Model_MsgHelper::infoToast() const { return m_pInfo.data(); }

Widget_Popup* Model_MsgHelper::alarmToast() const { return m_pAlarm.data(); }

Widget_Popup* Model_MsgHelper::makeToast(int closeMs, bool spare, int titleStyle) {
  auto* toast = new Widget_Popup(nullptr, closeMs, spare, titleStyle);
  // A hidden toast is never shown again.
  connect(toast, &Widget_Popup::HideWidget, toast, &QObject::deleteLater);
  return toast;
}

void Model_MsgHelper::place(Widget_Popup* toast) {
  // The position depends on the toast's size, so place() comes after the text is set. Without a
  // primary screen the toast is shown unmoved.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    toast->move(toastPosition(screen->availableGeometry(), toast->size()));
  toast->show();
}

void Model_MsgHelper::Popup(const QString& text, int kind, bool success, bool spare, int closeMs, bool failureText) {
  if (text.isEmpty()) return;
  const QString title = titleOf(kind);
  Widget_Popup* toast = makeToast(closeMs, spare, success ? kNormalTitle : kRedTitle);
  // Each call makes a new toast, even while an earlier one shows; the pointer follows the newest,
  // and older ones go through their own HideWidget.
  m_pCurrent = toast;
  toast->setTitle(title);
  toast->setCustomstyle(success, failureText);
  if (toast->setText(text, kind)) {
    place(toast);
  } else {
    delete toast;
  }
}

Model_MsgHelper& Model_MsgHelper::operator<<(const QString& text) {
  Popup(text, 0, true, false, kToastMs, true);
  return *this;
}

void Model_MsgHelper::setMsg(const QString& text, int success, bool failureText) {
  Popup(text, 0, success != 0, false, kToastMs, failureText);
}

void Model_MsgHelper::notify(QVNoticeType type, const QString& text) {
  switch (type) {
    case QVNoticeType::Success: return Popup(text, 0, true, false, kToastMs, false);
    case QVNoticeType::Failure: return Popup(text, 0, false, false, kToastMs, false);
    case QVNoticeType::Information: return Popinfo(text, 0);
  }
}

void Model_MsgHelper::notifyFile(QVSavedFile kind, const QString& path, bool ok) {
  // The enum value is used directly as the toast kind, so its numbers must stay in step with the
  // kinds Popup() takes.
  Popup(path, static_cast<int>(kind), ok, false, kToastMs, true);
}

void Model_MsgHelper::Popinfo(const QString& text, int kind) {
  if (text.isEmpty()) return;
  // deleteLater leaves a hidden toast alive until the event loop runs, so a non-null pointer alone
  // does not mean it still shows.
  if (m_pInfo && !m_pInfo->isHidden()) return;
  Widget_Popup* toast = makeToast(kInfoToastMs, false, 0);
  m_pInfo = toast;
  toast->setTitle(titleOf(0));
  if (toast->setText(text, kind)) {
    toast->setCustomstyle(true, true);
    place(toast);
  } else {
    delete toast;
  }
}

void Model_MsgHelper::NoticeInfo(const QString& title, const QString& text, int kind, int closeMs) {
  Widget_Popup* toast = makeToast(closeMs, false, 0);
  m_pCurrent = toast;
  toast->setpromptInfo(kind);
  toast->setCustomstyle(kind == 2, true);
  toast->setTitle(title);
  toast->setText(text, 0);
  toast->setFixedSize(400, 200);
  toast->raise();
  // exec() runs its own event loop, where HideWidget may already have destroyed the toast, or
  // another notice may have taken over m_pCurrent. Hence a separate guard.
  const QPointer<Widget_Popup> guard(toast);
  toast->exec();
  if (guard) guard->deleteLater();  // however it ended, it is not shown again
}

void Model_MsgHelper::PopAlarmPoint(const QString& text, int kind, bool success, bool spare, int closeMs,
                                    bool failureText) {
  if (text.isEmpty()) return;
  const QString title = titleOf(kind);
  // A count of 0 marks a toast that has hidden but may not be deleted yet; reusing it would lose
  // the new alarm. While a toast is reused, closeMs, spare and the title style of the new call
  // have no effect, as only makeToast() takes them.
  if (m_nAlarmCount == 0 || !m_pAlarm) {
    Widget_Popup* toast = makeToast(closeMs, spare, success ? kNormalTitle : kRedTitle);
    m_pAlarm = toast;
    m_nAlarmCount = 1;
    connect(toast, &Widget_Popup::HideWidget, this, [this] {
      // The count is set to 1 and not raised on reuse, so it stays 0 or 1; the test keeps it from
      // going negative.
      if (m_nAlarmCount > 0) --m_nAlarmCount;
    });
  }
  m_pAlarm->setTitle(title);
  if (m_pAlarm->setText(text, kind)) {
    m_pAlarm->setCustomstyle(success, failureText);
    place(m_pAlarm);
  } else {
    delete m_pAlarm.data();
    // Reset by hand, so that the next alarm starts with a new toast whether or not HideWidget was
    // emitted.
    m_nAlarmCount = 0;
  }
}

void Model_MsgHelper::supportFaceAlarmResp() { emit showFaceAlarm(); }

Model_MsgHelper* Msg() { return Model_ServiceLocator::service<Model_MsgHelper>(); }

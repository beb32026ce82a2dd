#include "widgets/Model_MsgHelper.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "core/services/Model_ServiceLocator.h"

namespace {
constexpr int kScreenMarginPx = 16;
}  // namespace

Model_MsgHelper::Model_MsgHelper(QObject* parent) : QObject(parent) {}

Model_MsgHelper::~Model_MsgHelper() { delete m_toast.data(); }

void Model_MsgHelper::setMsg(const QString& text, int /*flags*/, bool) {
  if (m_toast) m_toast->close();
  auto* toast = new QLabel(text);
  toast->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  toast->setAttribute(Qt::WA_DeleteOnClose);
  toast->setAttribute(Qt::WA_ShowWithoutActivating);
  toast->setMargin(12);
  toast->adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    toast->move(desktop.right() - toast->width() - kScreenMarginPx, desktop.bottom() - toast->height() - kScreenMarginPx);
  }
  toast->show();
  QTimer::singleShot(kToastMs, toast, &QLabel::close);
  m_toast = toast;
}

void Model_MsgHelper::supportFaceAlarmResp() { emit showFaceAlarm(); }

Model_MsgHelper* Msg() { return Model_ServiceLocator::getMsgHelper(); }

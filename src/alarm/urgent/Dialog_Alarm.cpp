#include "alarm/urgent/Dialog_Alarm.h"

#include <QGridLayout>
#include <QPointer>
#include <memory>

#include "alarm/urgent/AlarmListDialog.h"
#include "alarm/urgent/Dialog_AlarmBar.h"
#include "core/services/QVTextSource.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {
constexpr int kWidth = 252;
constexpr int kHeight = 32;
constexpr int kTableTitleText = 1;
// The result of a frame closed by its close button.
constexpr int kClosedByButton = -1;
}  // namespace

Dialog_Alarm::Dialog_Alarm(const QString& title, QWidget* parent) : QWidget(parent), m_bar(new Dialog_AlarmBar(this)) {
  setObjectName(QStringLiteral("Dialog_Alarm"));
  resize(kWidth, kHeight);
  setFixedSize(kWidth, kHeight);
  m_bar->setObjectName(QStringLiteral("m_pTitleBar"));
  m_bar->setFrameShape(QFrame::StyledPanel);
  m_bar->setFrameShadow(QFrame::Raised);
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(m_bar, 0, 0);
  m_bar->setTitle(title);
  connect(m_bar, &Dialog_AlarmBar::closeRequest, this, &Dialog_Alarm::closeDialog);
  // Queued: the modal table runs after the bar's mouse press is handled.
  connect(m_bar, &Dialog_AlarmBar::ViewAlarm, this, &Dialog_Alarm::openAlarmlist, Qt::QueuedConnection);
}

void Dialog_Alarm::inSertAlarmList(const EagerAlarm& alarm) {
  m_alarmList.append(alarm);
  while (m_alarmList.size() > kMaxAlarms) {
    m_alarmList.removeFirst();
    if (m_tableOpen) ++m_droppedWhileOpen;
  }
}

void Dialog_Alarm::closeDialog() {
  m_alarmList.clear();
  hide();
}

void Dialog_Alarm::openAlarmlist() {
  if (m_tableOpen) return;
  hide();
  const QList<EagerAlarm> shown = m_alarmList;
  auto* table = new AlarmListDialog();
  table->toRowItems(shown);
  // The frame owns the table and goes at the end of this call.
  auto frame = std::make_unique<Dialog_Base>(table, coreText(kTableTitleText), nullptr, true, 1);
  frame->activateWindow();
  frame->raise();
  m_tableOpen = true;
  m_droppedWhileOpen = 0;
  QPointer<Dialog_Alarm> self(this);
  const int result = frame->exec();
  if (!self) return;  // the main window went while the table was open
  m_tableOpen = false;
  if (result == kClosedByButton) {
    const int seen = qMax(0, shown.size() - m_droppedWhileOpen);
    m_alarmList.erase(m_alarmList.begin(), m_alarmList.begin() + qMin(seen, m_alarmList.size()));
  }
}

/*
 * All the work is done once, in the constructor: the background colour, the layout, then the
 * pages. The first page is conditional, so the schedule page sits at tab index 1 or 0; reach the
 * pages through the accessors, not by a fixed index.
 */
#include "localrecord/tab/qvLocalRecordSchedule.h"

#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"
#include "localrecord/paths/QVLocalRecordDisks.h"
#include "localrecord/paths/qvLocalRecManger.h"
#include "localrecord/schedule/localrecordscheduleWidget.h"
#include "settings/QVAppSettings.h"

namespace {
constexpr int kTextManagerTab = 1149;
constexpr int kTextScheduleTab = 1150;
}  // namespace

qvLocalRecordSchedule::qvLocalRecordSchedule(QWidget* parent)
    : QWidget(parent), m_tabWidget(new QTabWidget(this)), m_schedule(nullptr) {
  setObjectName(QStringLiteral("qvLocalRecordSchedule"));
  resize(1045, 697);
  const QVAppSettings* settings = QVAppSettings::instance();
  // Without a settings object the light colours are used.
  const bool dark = settings && settings->edition(QVEditionFlag::darkSkinEdition);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(palette);
  // A child widget does not paint its palette's window colour by itself; without this the colour
  // set above would not show.
  setAutoFillBackground(true);

  m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
  m_tabWidget->tabBar()->setObjectName(QStringLiteral("tabbar"));
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(2);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_tabWidget);

  QVLocalRecordDisks* disks = QVLocalRecordDisks::instance();
  // Tested only at construction: disks that start later add no page to this widget, and m_manager
  // stays null.
  if (disks && disks->table()) {
    m_manager = new qvLocalRecManger(disks->table(), m_tabWidget);
    m_tabWidget->addTab(m_manager, coreText(kTextManagerTab));
  }
  m_schedule = new localrecordscheduleWidget(m_tabWidget);
  m_tabWidget->addTab(m_schedule, coreText(kTextScheduleTab));
}

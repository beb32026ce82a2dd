/*
 * Frames the face alarm list in a narrow panel with a pin button and decides when the panel should
 * hide. m_nStatus holds the mode: at 0 leaving the panel starts the m_hide timer, whose end
 * triggers HideFaceReport, and at 1 leaving does nothing. The button flips the mode and reports it
 * through Adjustlayout.
 */
#include "face/alarmlist/QVFaceAlarmReport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"
#include "face/alarmlist/PreViewFaceList.h"

QVFaceAlarmReport::QVFaceAlarmReport(QWidget* parent, PreViewFaceList* list) : QWidget(parent) {
  setObjectName(QStringLiteral("QVFaceAlarmReport"));
  resize(kWidth, 190);
  setFixedWidth(kWidth);
  setAutoFillBackground(true);
  QPalette colours = palette();
  // All three groups are set, so the colour stays when the window loses focus or the panel is
  // disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    colours.setColor(group, QPalette::Window, QColor(213, 230, 239));
  setPalette(colours);
  setMouseTracking(true);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  m_pbtnFix = new QToolButton(this);
  m_pbtnFix->setObjectName(QStringLiteral("m_pbtnFix"));
  m_pbtnFix->setFixedSize(24, 24);
  top->addWidget(m_pbtnFix);
  top->addStretch(1);
  column->addLayout(top);
  listWidget = list ? list : new PreViewFaceList;
  // A list passed in becomes a child here too, so the panel deletes it in either case.
  listWidget->setParent(this);
  listWidget->setObjectName(QStringLiteral("listWidget"));
  listWidget->setFixedWidth(232);
  column->addWidget(listWidget, 1);
  m_hide.setSingleShot(true);
  connect(&m_hide, &QTimer::timeout, this, &QVFaceAlarmReport::HideFaceReport);
  connect(m_pbtnFix, &QToolButton::clicked, this, &QVFaceAlarmReport::SetSolidOrDynamic);
  // The panel filters its own events, which is why eventFilter compares watched with this.
  installEventFilter(this);
  // Shows the icon of mode 0; the button must exist by now.
  setPinIcon(QStringLiteral("Alarm/AutoHideDisable"));
}

QString QVFaceAlarmReport::pinIconName() const { return m_iconName; }

void QVFaceAlarmReport::setPinIcon(const QString& name) {
  m_iconName = name;
  m_pbtnFix->setIcon(QIcon(pngResUrl(name)));
}

void QVFaceAlarmReport::SetSolidOrDynamic() {
  if (m_nStatus == 0) {
    setPinIcon(QStringLiteral("Alarm/AutoHide"));
    m_nStatus = 1;
  } else {
    setPinIcon(QStringLiteral("Alarm/AutoHideDisable"));
    m_nStatus = 0;
  }
  emit Adjustlayout(m_nStatus);
}

bool QVFaceAlarmReport::eventFilter(QObject* watched, QEvent* event) {
  // Enter and Leave of the panel itself: moving onto its children is no
  // leaving.
  if (watched == this) {
    if (event->type() == QEvent::Enter) {
      // Coming back before kHideMs has passed cancels the hiding.
      m_hide.stop();
    } else if (event->type() == QEvent::Leave && m_nStatus == 0) {
      m_hide.start(kHideMs);
    }
  }
  // Passes the event on, so the panel still handles it as usual.
  return QWidget::eventFilter(watched, event);
}

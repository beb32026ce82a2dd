/*
 * Lays out the icon and close button and places the title by hand, so that it is centred on the
 * whole bar and not on the gap between them. User input leaves as two signals, and the bar itself
 * neither hides nor opens anything.
 */
#include "alarm/urgent/Dialog_AlarmBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include "core/services/QVResourcePaths.h"

namespace {
Q_LOGGING_CATEGORY(lcUrgentBar, "qv.alarm.urgent")

constexpr int kBarWidth = 252;
constexpr int kBarHeight = 32;
constexpr int kTitleWidth = 200;
}  // namespace

Dialog_AlarmBar::Dialog_AlarmBar(QWidget* parent)
    : QFrame(parent), m_title(new QLabel(this)), m_close(new QToolButton(this)), m_icon(new QLabel(this)) {
  // The title is placed by resizeEvent, over the middle of the bar.
  m_title->setAlignment(Qt::AlignCenter);
  m_title->setFixedWidth(kTitleWidth);
  m_close->setIcon(QIcon(pngResUrl(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
  m_close->setObjectName(QStringLiteral("toolbutton"));
  m_icon->setPixmap(QPixmap(pngResUrl(QStringLiteral("common/CustomDialog/urgentAlarm"))));
  // The bar's style sheet has no selector and so reaches its children too. This keeps the icon
  // from painting a background of its own.
  m_icon->setStyleSheet(QStringLiteral("background: transparent;"));

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_icon);
  layout->addStretch(1);
  layout->addWidget(m_close);
  layout->setContentsMargins(0, 0, 10, 8);

  setFixedHeight(kBarHeight);
  setFixedWidth(kBarWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setStyleSheet(QStringLiteral("background: #e43333;color: white;"));
  connect(m_close, &QToolButton::clicked, this, &Dialog_AlarmBar::closeRequest);
}

void Dialog_AlarmBar::setTitle(const QString& title) { m_title->setText(title); }

void Dialog_AlarmBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    qCDebug(lcUrgentBar) << "show Alarm info";
    emit ViewAlarm();
  }
  // An ignored press goes on to the parent widget, also after ViewAlarm was emitted.
  event->ignore();
}

void Dialog_AlarmBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // At the fixed widths the title starts at (252 - 200) / 2 = 26.
  m_title->move((width() - m_title->width()) / 2, (height() - m_title->height()) / 2);
}

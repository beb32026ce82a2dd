/*
 * Builds the bar's buttons, icon, title and size menu, and turns clicks and drags into request
 * signals for the owning window. The bar keeps only the state it needs for its own display:
 * whether it counts as maximised, which size action to mark again on restore, and the last drag
 * position. The title label stays outside the layout and is placed by hand on a new title and on
 * each resize. Choosing a video size and maximising exclude each other, so each of the two
 * handlers also resets the other's marks.
 */
#include "widgets/dialogs/Dialog_TitleBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "settings/QVAppSettings.h"
#include "widgets/QVStyleSheet.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/DialogFrameSizes.h"

namespace {

const char* const kMaxStrip = "home/Header/max";
const char* const kRestoreStrip = "home/Header/restore";

void setStrip(SSToolButton* button, const char* strip) {
  // The picture is a horizontal strip with 16-pixel frames, which matches the button's fixed size
  // of 16 by 16.
  button->setBorderImage(pngResUrl(QString::fromLatin1(strip)), 3, 16, 6, 0);
}

bool greenTheme() {
  // Without settings the answer is no, and the info icon stays.
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::greenThemeEdition);
}

}  // namespace

Dialog_TitleBar::Dialog_TitleBar(int styleIndex, QWidget* parent) : QFrame(parent), m_nStyleIndex(styleIndex) {
  // The widgets must exist first, because the next steps use their pointers.
  createWidgets();
  createConnections();
  createLayout();
  applyStyle();
}

void Dialog_TitleBar::createWidgets() {
  m_pTitleLabel = new QLabel(this);
  // A short title keeps a label 200 pixels wide with its text centred, as adjustSize() does not go
  // below the minimum.
  m_pTitleLabel->setMinimumWidth(200);
  m_pTitleLabel->setAlignment(Qt::AlignCenter);
  m_pInfoLabel = new QLabel(this);
  m_pCloseBtn = new QToolButton(this);
  m_pCloseBtn->setObjectName(QStringLiteral("toolbutton"));
  m_pCloseBtn->setIcon(QIcon(pngResUrl(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
  m_pMoreBtn = new QToolButton(this);
  m_pMoreBtn->setIcon(QIcon(pngResUrl(QStringLiteral("login/DownInput"))));
  m_pMoreBtn->hide();
  m_pMaxBtn = new SSToolButton(this, false);
  m_pMaxBtn->setFixedSize(16, 16);
  setStrip(m_pMaxBtn, kMaxStrip);
  m_pMaxBtn->hide();
  m_pCifMenu = new QMenu(this);
  // The names of the two video formats, not words: the same in every language.
  m_p1CifAction = m_pCifMenu->addAction(QStringLiteral("1CIF"));
  m_p4CifAction = m_pCifMenu->addAction(QStringLiteral("4CIF"));
  m_p1CifAction->setCheckable(true);
  m_p4CifAction->setCheckable(true);

  // Styles other than 0 and 1 get no picture, so the label stays empty.
  const char* icon = m_nStyleIndex == 0 ? "common/CustomDialog/info"
                     : m_nStyleIndex == 1 ? "common/CustomDialog/urgentAlarm"
                                          : nullptr;
  if (icon) m_pInfoLabel->setPixmap(QPixmap(pngResUrl(QString::fromLatin1(icon))));
  if (greenTheme()) m_pInfoLabel->hide();
}

void Dialog_TitleBar::createConnections() {
  connect(m_pCloseBtn, &QToolButton::clicked, this, &Dialog_TitleBar::closeRequest);
  connect(m_pMoreBtn, &QToolButton::clicked, this, &Dialog_TitleBar::showMoreMenu);
  connect(m_p1CifAction, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
  connect(m_p4CifAction, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
}

void Dialog_TitleBar::createLayout() {
  setFixedHeight(kDialogTitleBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The title label is left out on purpose: inside the layout it would be centred between icon and
  // buttons instead of over the whole bar.
  m_pLayout = new QHBoxLayout(this);
  m_pLayout->addWidget(m_pInfoLabel);
  // The stretch keeps the icon at the left and pushes the buttons to the right edge.
  m_pLayout->addStretch();
  m_pLayout->addWidget(m_pMoreBtn);
  m_pLayout->addWidget(m_pMaxBtn);
  m_pLayout->addSpacing(1);
  m_pLayout->addWidget(m_pCloseBtn);
  m_pLayout->setSizeConstraint(QLayout::SetMinimumSize);
  m_pLayout->setContentsMargins(0, 0, 5, 0);
}

void Dialog_TitleBar::applyStyle() {
  setObjectName(QStringLiteral("dialog_titlebar"));
  if (QVStyleSheet* styles = Model_ServiceLocator::service<QVStyleSheet>()) {
    styles->DialogTitleBar(QStringLiteral("SetStyle"), this);
  } else {
    // Before the registry has made the service (tests, tools): the same rule.
    QVStyleSheet().DialogTitleBar(QStringLiteral("SetStyle"), this);
  }
}

void Dialog_TitleBar::setTitle(const QString& title) {
  m_pTitleLabel->setText(title);
  // No layout sizes this label, so it must be fitted to the new text before its position is worked
  // out from its size.
  m_pTitleLabel->adjustSize();
  m_pTitleLabel->move(dialogTitlePosition(size(), m_pTitleLabel->size()));
}

QString Dialog_TitleBar::title() const { return m_pTitleLabel->text(); }

void Dialog_TitleBar::hideInfo() { m_pInfoLabel->hide(); }

// Hides or shows the button, while setCloseStatus() greys it or makes it usable. The two are
// independent, and closeOffered() needs both to be favourable.
void Dialog_TitleBar::setCloseBtnEnabled(bool enabled) { m_pCloseBtn->setVisible(enabled); }

void Dialog_TitleBar::setCloseStatus(bool status) { m_pCloseBtn->setEnabled(status); }

// Asks isHidden() and not isVisible(), because a button in a window not yet shown is not visible
// although nobody has hidden it.
bool Dialog_TitleBar::closeOffered() const { return !m_pCloseBtn->isHidden() && m_pCloseBtn->isEnabled(); }

void Dialog_TitleBar::setMaxOrMinxBtnEnable(bool enable) {
  if (enable)
    connect(m_pMaxBtn, &SSToolButton::clicked, this, &Dialog_TitleBar::onBtnMaxMinClicked, Qt::UniqueConnection);
  m_pMaxBtn->setVisible(enable);
}

void Dialog_TitleBar::setMoreBtnVisble(bool visible) {
  m_pMoreBtn->setVisible(visible);
  m_p1CifAction->setChecked(true);
  m_p1CifAction->setEnabled(false);
}

QSize Dialog_TitleBar::minimumSizeHint() const { return QSize(0, kDialogTitleBarHeight); }

void Dialog_TitleBar::showMoreMenu() {
  const QPoint below(m_pMoreBtn->x(), m_pMoreBtn->y() + m_pMoreBtn->height());
  // Runs until the menu closes. The point is the button's lower left corner: a button at (200, 5)
  // with height 20 opens the menu at (200, 25) of the bar.
  m_pCifMenu->exec(mapToGlobal(below));
}

void Dialog_TitleBar::onCIFBtnClicked() {
  // A chosen size replaces the maximised state, so the next click on the maximise button maximises
  // again instead of restoring.
  m_bMaximized = false;
  setStrip(m_pMaxBtn, kMaxStrip);
  // The sender tells which size was chosen. A direct call has no sender, so it resets the maximise
  // button but requests no size.
  const QObject* from = sender();
  if (from == m_p1CifAction) {
    m_p1CifAction->setChecked(true);
    // The current size is disabled because a second click on a checkable action would uncheck it.
    // setChecked() does not emit triggered, so this handler is not entered again.
    m_p1CifAction->setEnabled(false);
    m_p4CifAction->setChecked(false);
    m_p4CifAction->setEnabled(true);
    emit onChangedDialogSize(0);
  } else if (from == m_p4CifAction) {
    m_p1CifAction->setChecked(false);
    m_p1CifAction->setEnabled(true);
    m_p4CifAction->setChecked(true);
    m_p4CifAction->setEnabled(false);
    emit onChangedDialogSize(1);
  }
}

void Dialog_TitleBar::onBtnMaxMinClicked() {
  if (!m_bMaximized) {
    // The state changes before the signal goes out, so a slot that asks isMaximized() gets the new
    // value.
    m_bMaximized = true;
    setStrip(m_pMaxBtn, kRestoreStrip);
    m_pRestoreCifAction = m_p1CifAction->isChecked() ? m_p1CifAction : m_p4CifAction;
    // Neither size applies while maximised, so both can be chosen then.
    for (QAction* action : {m_p1CifAction, m_p4CifAction}) {
      action->setChecked(false);
      action->setEnabled(true);
    }
    emit maxOrRestoredRequest(true);
  } else {
    m_bMaximized = false;
    setStrip(m_pMaxBtn, kMaxStrip);
    // Only the mark in the menu comes back here. No size is requested, since the receiver of the
    // restore request puts the old geometry back itself.
    if (m_pRestoreCifAction) {
      m_pRestoreCifAction->setChecked(true);
      m_pRestoreCifAction->setEnabled(false);
    }
    emit maxOrRestoredRequest(false);
  }
}

void Dialog_TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Screen coordinates are needed because the bar moves along with the window during a drag,
    // which would shift local ones.
    m_lastPos = event->screenPos().toPoint();
    m_bPressed = true;
  }
  event->ignore();  // the frame sees the press too
}

void Dialog_TitleBar::mouseMoveEvent(QMouseEvent* event) {
  if (m_bPressed) {
    const QPoint now = event->screenPos().toPoint();
    // Sends the step since the last event, not since the press: from (500, 300) to (510, 305)
    // gives (10, 5), and the next step counts from (510, 305).
    emit moveWindowRequest(now - m_lastPos);
    m_lastPos = now;
  }
  event->ignore();
}

void Dialog_TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_bPressed = false;
  event->ignore();
}

void Dialog_TitleBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The title position depends on the bar's size, and no layout would correct it.
  m_pTitleLabel->move(dialogTitlePosition(size(), m_pTitleLabel->size()));
}

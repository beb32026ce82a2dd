/*
 * Builds the toast's window once and then fills it by kind: setText stores the text and shows
 * either a plain message or a file link, and the style methods may then replace icon, colours and
 * wording. A single timer drives the closing; setText starts it, the pointer entering stops it and
 * leaving starts it anew. Timeout and title bar both end in closeResponse, which emits HideWidget
 * and hides the window. Clicks on the link go to FolderReveal, presses on the picture label to
 * openFile.
 */
#include "widgets/notices/Widget_Popup.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "widgets/WidgetsLog.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/notices/FolderReveal.h"
#include "widgets/notices/Picture_label.h"
#include "widgets/notices/ToastRules.h"

namespace {

constexpr int kDefaultTitle = 289;
constexpr int kFailureText = 171;
constexpr int kPromptFailed = 211;
constexpr int kPromptSucceeded = 212;
const char* const kLinkColour = "color:rgb(15,76,178);";

// Without a settings instance no edition applies, so the default colours are used.
bool edition(QVEditionFlag flag) {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(flag);
}

// Green is tested first and wins if both flags are set.
ToastLinkScheme linkScheme() {
  if (edition(QVEditionFlag::greenThemeEdition)) return ToastLinkScheme::Green;
  if (edition(QVEditionFlag::goldThemeEdition)) return ToastLinkScheme::Gold;
  return ToastLinkScheme::Default;
}

QPixmap skinPicture(const char* name) { return QPixmap(pngResUrl(QString::fromLatin1(name))); }

}  // namespace

Widget_Popup::Widget_Popup(QWidget* parent, int closeMs, bool spare, int titleStyle)
    : QDialog(parent), m_nCloseMs(closeMs), m_bSpare(spare) {
  m_pCloseTimer = new QTimer(this);
  m_pTitleBar = new Dialog_TitleBar(titleStyle, this);
  m_pTitleBar->setTitle(coreText(kDefaultTitle));
  connect(m_pTitleBar, &Dialog_TitleBar::closeRequest, this, &Widget_Popup::closeResponse);

  setObjectName(QStringLiteral("tooltip"));
  setFixedSize(220, 165);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The tooltip window type gives a frameless window that stays above the others.
  setWindowFlags(Qt::ToolTip);

  m_pIconLabel = new QLabel(this);
  m_pIconLabel->setObjectName(QStringLiteral("iconLabel"));
  m_pIconLabel->setAlignment(Qt::AlignCenter);
  m_pPictureLabel = new Picture_label(this);
  m_pPictureLabel->setObjectName(QStringLiteral("pictureLabel"));
  m_pPictureLabel->setStyleSheet(QString::fromLatin1(kLinkColour));
  m_pPictureLabel->setCursor(Qt::PointingHandCursor);
  m_pPictureLabel->setScaledContents(true);
  m_pPictureLabel->setAlignment(Qt::AlignCenter);
  m_pPictureLabel->setTextFormat(Qt::PlainText);
  connect(m_pPictureLabel, &Picture_label::openFileReq, this, &Widget_Popup::openFile);
  m_pTextLabel = new QLabel(this);
  m_pTextLabel->setObjectName(QStringLiteral("textLabel"));
  m_pTextLabel->setWordWrap(true);
  m_pTextLabel->setAlignment(Qt::AlignCenter);
  m_pTextLabel->setStyleSheet(QString::fromLatin1(kLinkColour));
  m_pTextLabel->setCursor(Qt::PointingHandCursor);
  // The link flags are what make linkActivated fire; the selection flag lets the operator copy the
  // text.
  m_pTextLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                        Qt::LinksAccessibleByKeyboard);
  connect(m_pTextLabel, &QLabel::linkActivated, this, &Widget_Popup::openFolder);

  m_pLayout = new QVBoxLayout(this);
  m_pLayout->addWidget(m_pTitleBar, 1);
  m_pLayout->addWidget(m_pIconLabel);
  m_pLayout->addWidget(m_pPictureLabel);
  m_pLayout->addWidget(m_pTextLabel);
  m_pLayout->setSpacing(2);
  m_pLayout->setContentsMargins(0, 0, 0, 0);

  connect(m_pCloseTimer, &QTimer::timeout, this, &Widget_Popup::closeResponse);
  // Only the interval is set here; the countdown waits until setText succeeds, so a toast that was
  // never filled does not time out.
  m_pCloseTimer->setInterval(closeMs);
}

QSize Widget_Popup::sizeHint() const { return QSize(200, 150); }

void Widget_Popup::setTitle(const QString& title) { m_pTitleBar->setTitle(title); }

bool Widget_Popup::isCloseTimerActive() const { return m_pCloseTimer->isActive(); }

// Sets the format before the text, since the label may still be in rich-text mode from a file
// link, and markup in a name would then be interpreted.
void Widget_Popup::showMessage(const QString& message) {
  // Messages carry names of devices and files: shown as they are.
  m_pTextLabel->setTextFormat(Qt::PlainText);
  m_pTextLabel->setText(message);
  m_pTextLabel->setVisible(true);
}

// Kind and text are stored and both labels hidden before the check, so a refused text still
// replaces the old one, leaves no text visible and does not start the timer.
bool Widget_Popup::setText(const QString& text, int kind) {
  m_nKind = kind;
  m_text = text;
  m_pTextLabel->hide();
  m_pPictureLabel->hide();
  bool shown = false;
  if (kind == 0) {
    showMessage(text);
    if (edition(QVEditionFlag::greenThemeEdition))
      m_pTextLabel->setStyleSheet(QStringLiteral("color: rgb(0, 180, 80);"));
    else if (edition(QVEditionFlag::goldThemeEdition))
      m_pTextLabel->setStyleSheet(QStringLiteral("color: rgb(210, 175, 31);"));
    shown = true;
  } else if (kind >= 1 && kind <= 3) {
    if (!toastTextSuits(text, kind)) return false;
    // Measured with the application's default font, not with the label's own.
    const QString elided = elideToastText(text, QFontMetrics(QFont()));
    if (kind == 3) m_pPictureLabel->hide();
    m_pTextLabel->setTextFormat(Qt::RichText);
    // The target carries the full path even when the visible text is cut, so openFolder gets a
    // usable path.
    m_pTextLabel->setText(toastFileLink(text, elided, linkScheme()));
    m_pTextLabel->setVisible(true);
    shown = true;
  }
  // Starting a running timer restarts it, so a refilled toast gets its full time again.
  if (shown && m_nCloseMs > 0) m_pCloseTimer->start();
  return shown;
}

// Success changes only the icon and keeps the link. Failure replaces the link with a plain
// message; unless failureText is set that message is the text stored by setText, so setText must
// come first.
void Widget_Popup::setCustomstyle(bool success, bool failureText) {
  if (success) {
    m_pIconLabel->setPixmap(skinPicture("common/CustomDialog/success"));
    return;
  }
  m_pIconLabel->setPixmap(skinPicture("common/CustomDialog/failed"));
  const QString message = failureText ? coreText(kFailureText) : m_text;
  if (edition(QVEditionFlag::greenThemeEdition)) {
    m_pTextLabel->setStyleSheet(QStringLiteral("color: black;"));
    m_pTitleBar->setStyleSheet(QStringLiteral("background-color:#00b450;"));
  } else {
    m_pTextLabel->setStyleSheet(QStringLiteral("color:#E43333;"));
    m_pTitleBar->setStyleSheet(QStringLiteral("background-color:#E43333;"));
  }
  m_pPictureLabel->hide();
  showMessage(message);
  m_pTitleBar->hideInfo();
}

// Exactly one of the two text labels is visible afterwards: the picture label for success, the
// message label for failure. The close timer is not touched.
void Widget_Popup::setpromptInfo(int kind) {
  if (kind == 2) {
    m_pTextLabel->hide();
    m_pPictureLabel->setText(coreText(kPromptSucceeded));
    m_pPictureLabel->setVisible(true);
    m_pIconLabel->setPixmap(skinPicture("common/CustomDialog/success"));
  } else {
    m_pIconLabel->setPixmap(skinPicture("common/CustomDialog/failed"));
    showMessage(coreText(kPromptFailed));
    m_pPictureLabel->hide();
  }
}

void Widget_Popup::closeResponse() {
  if (m_pCloseTimer->isActive()) m_pCloseTimer->stop();
  // A leave event that arrives after hiding starts the timer again; with the connection gone, its
  // timeout cannot emit HideWidget a second time.
  disconnect(m_pCloseTimer, &QTimer::timeout, this, &Widget_Popup::closeResponse);
  emit HideWidget();
  hide();
}

void Widget_Popup::enterEvent(QEvent* event) {
  if (m_pCloseTimer->isActive()) m_pCloseTimer->stop();
  QDialog::enterEvent(event);
}

void Widget_Popup::leaveEvent(QEvent* event) {
  // The countdown begins from the full close time, not from what was left when the pointer
  // entered. A toast with closeMs of 0 or less stays open.
  if (m_nCloseMs > 0) m_pCloseTimer->start();
  QDialog::leaveEvent(event);
}

void Widget_Popup::openFolder(QString url) {
  // Backslashes become slashes so that the path splits into folder and file name correctly.
  url.replace(QLatin1Char('\\'), QLatin1Char('/'));
  FolderReveal::reveal(url);
}

void Widget_Popup::openFile() {
  // Uses the path stored by setText, not the label's text; only kind 1 is opened, and other kinds
  // are merely logged.
  const QString path = QString(m_text).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QUrl url = QUrl::fromLocalFile(path);
  qCDebug(lcWidgets) << "open file" << url.toString();
  if (m_nKind == 1) QDesktopServices::openUrl(url);
}

/*
 * Wraps a body widget in a frameless, fixed-size window under a title bar and turns the signals of
 * both into moves, resizes and a result code. The constructor does the wiring. The endings from
 * the body, the close button and Escape emit sendCloseReq() first and then call done(), which
 * makes exec() return. Because body and frame are both fixed in size, later size changes have to
 * set the two together.
 */
#include "widgets/dialogs/Dialog_Base.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include "ui_Dialog_Base.h"
#include "widgets/Widget_DialogBase.h"
#include "widgets/dialogs/DialogFrameSizes.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

int Dialog_Base::m_wincount = 0;

namespace {
constexpr Qt::WindowFlags kFrameFlags = Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint;
}  // namespace

Dialog_Base::Dialog_Base(QWidget* mainWidget, const QString& title, QWidget* parent, bool counted, int titleStyle)
    : QDialog(parent),
      m_bCounted(counted),
      m_pUi(new Ui::Dialog_Base),
      m_pMainWidget(mainWidget),
      m_pTitleBar(new Dialog_TitleBar(titleStyle)) {
  m_pTitleBar->setParent(this);
  // Inside the frame, even a body that is a dialog of its own (QFileDialog).
  if (m_pMainWidget) m_pMainWidget->setParent(this, Qt::Widget);
  m_pUi->setupUi(this);

  connect(m_pTitleBar, &Dialog_TitleBar::closeRequest, this, qOverload<>(&Dialog_Base::closeDialog));
  connect(m_pTitleBar, &Dialog_TitleBar::moveWindowRequest, this, &Dialog_Base::MoveWindow);
  connect(m_pTitleBar, &Dialog_TitleBar::onChangedDialogSize, this, &Dialog_Base::OnChangeDialogSize);

  m_pUi->m_pMainLayout->insertWidget(0, m_pTitleBar);
  if (m_pMainWidget) m_pUi->verticalLayout->addWidget(m_pMainWidget);
  m_pUi->verticalLayout->setSpacing(0);
  m_pUi->verticalLayout->setContentsMargins(0, 0, 0, 0);
  // The frame is sized from the body's current size, so a body needs its size before it is handed
  // over.
  const QSize body = m_pMainWidget ? m_pMainWidget->size() : QSize(0, 0);
  setFixedSize(dialogFrameSize(body));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  setWindowFlags(kFrameFlags);
  setObjectName(QStringLiteral("dialog_base"));
  m_pTitleBar->setTitle(title);
  setWindowTitle(title);

  // Both casts give null for another kind of body and for no body at all, so such a frame ends
  // only through its title bar or Escape.
  if (auto* dialogBody = qobject_cast<Widget_DialogBase*>(m_pMainWidget)) {
    connect(dialogBody, &Widget_DialogBase::doneRequest, this, &Dialog_Base::doneResponse);
    connect(dialogBody, &Widget_DialogBase::moveMainWindowRequest, this, &Dialog_Base::MoveWindow);
    connect(dialogBody, &Widget_DialogBase::doneClose, m_pTitleBar, &Dialog_TitleBar::setCloseStatus);
    connect(dialogBody, &Widget_DialogBase::setCloseBtnEnable, m_pTitleBar, &Dialog_TitleBar::setCloseStatus);
  }
  if (auto* fileBody = qobject_cast<QFileDialog*>(m_pMainWidget)) {
    fileBody->setFixedSize(dialogFileBodySize());
    fileBody->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(fileBody, &QFileDialog::finished, this, qOverload<int>(&Dialog_Base::closeDialog));
  }

  setWindowFlags(kFrameFlags | Qt::WindowStaysOnTopHint);
  // Counts from construction to destruction, not while visible: a closed frame that has not been
  // deleted is still counted.
  if (m_bCounted) ++m_wincount;
}

Dialog_Base::~Dialog_Base() {
  if (m_bCounted) --m_wincount;
  delete m_pUi;
}

void Dialog_Base::setDialogTitle(const QString& title) {
  m_pTitleBar->setTitle(title);
  setWindowTitle(title);
}

void Dialog_Base::hideBtnInfo() { m_pTitleBar->hideInfo(); }

void Dialog_Base::setWindowStaysOnTopHint(bool on) {
  // Qt hides a window when its flags change, so a frame already on screen has to be shown again
  // afterwards.
  setWindowFlags(on ? kFrameFlags | Qt::WindowStaysOnTopHint : kFrameFlags);
}

void Dialog_Base::setMaxOrMinEnable(bool enable) {
  // Without the unique connection a second enabling would run the slot twice per click. Disabling
  // only hides the button; the connection stays.
  if (enable)
    connect(m_pTitleBar, &Dialog_TitleBar::maxOrRestoredRequest, this, &Dialog_Base::maxOrRestoredRespone,
            Qt::UniqueConnection);
  m_pTitleBar->setMaxOrMinxBtnEnable(enable);
}

void Dialog_Base::setCloseEnabled(bool enabled) { m_pTitleBar->setCloseBtnEnabled(enabled); }

void Dialog_Base::doneResponse(ResultType r, QObject* out) {
  // Stored before done(), so that the object is in place when exec() returns to the caller.
  if (r == ResultAccepted) m_pOut = out;
  emit sendCloseReq();
  done(r);
}

void Dialog_Base::closeDialog() {
  emit sendCloseReq();
  done(ResultCancelled);
}

// Passes on the file dialog's own code, so a cancelled file choice ends the frame with 0, not with
// the -1 of the close button.
void Dialog_Base::closeDialog(int r) {
  emit sendCloseReq();
  done(r);
}

void Dialog_Base::reject() {
  // QDialog also comes here when the window is asked to close, so a hidden or disabled close
  // button blocks that way out too.
  if (m_pTitleBar->closeOffered()) closeDialog();
}

// The point is an offset, not a position: a frame at (100, 50) given (5, -3) goes to (105, 47).
void Dialog_Base::MoveWindow(QPoint point) { move(pos() + point); }

void Dialog_Base::OnChangeDialogSize(int mode) {
  const QSize target = dialogCifBodySize(mode);
  // Only the widths are compared: a body that already has the target width is left as it is.
  if (!target.isValid() || !m_pMainWidget || m_pMainWidget->width() == target.width()) return;
  m_pMainWidget->setFixedSize(target);
  setFixedSize(dialogFrameSize(target));
}

void Dialog_Base::maxOrRestoredRespone(bool maximise) {
  if (!m_pMainWidget) return;
  if (maximise) {
    // Saved before anything is resized, since the restore branch rebuilds both sizes and the
    // position from it.
    m_normalGeometry = geometry();
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    m_pMainWidget->setFixedSize(dialogMaximisedBodySize(available));
    // The old fixed size would limit setGeometry(), so the new one is set first.
    setFixedSize(available.size());
    setGeometry(available);
  } else {
    // The same function that fits the body into the screen area fits it into the saved frame
    // rectangle.
    m_pMainWidget->setFixedSize(dialogMaximisedBodySize(m_normalGeometry));
    setFixedSize(m_normalGeometry.size());
    setGeometry(m_normalGeometry);
  }
}

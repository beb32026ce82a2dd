/*
 * Builds a frameless box that stays on top and plays a GIF while something else runs. The
 * constructor lays out the form, clips the window to its shape and starts the movie, so Start() is
 * needed only to resume after a stop. Start(), Stop() and the close button share m_bStopped, which
 * lets the movie be stopped once per start.
 */
#include "widgets/WaitingDialog.h"

#include <QIcon>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "ui_WaitingDialog.h"

namespace {
constexpr int kWaitText = 125;
// The visible shape: a rounded 130 by 89 box (roundness 4 of 99).
constexpr int kShapeWidth = 130;
constexpr int kShapeHeight = 89;
constexpr qreal kShapeRoundness = 4;
}  // namespace

WaitingDialog::WaitingDialog(QWidget* parent, int mode) : QDialog(parent), m_pUi(new Ui::WaitingDialog) {
  m_pUi->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  m_pUi->closeBtn->setIcon(QIcon(pngResUrl(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
  m_pUi->closeBtn->setAutoRaise(true);
  if (mode == WithoutClose) m_pUi->closeBtn->hide();
  // The GIF pictures of the skin lie beside its PNG ones.
  m_pMovie = new QMovie(pngResUrl(QStringLiteral("common/CustomDialog/loading"), PngSuffix::Without) +
                            QStringLiteral(".gif"),
                        QByteArray(), this);
  m_pUi->image->setMovie(m_pMovie);
  m_pUi->label->setText(coreText(kWaitText));
  QPainterPath shape;
  // With RelativeSize the radii are percentages of half the sides: 4% of 65 is 2.6 pixels across,
  // 4% of 44.5 about 1.8 pixels down.
  shape.addRoundedRect(QRectF(0, 0, kShapeWidth, kShapeHeight), kShapeRoundness, kShapeRoundness, Qt::RelativeSize);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
  m_pMovie->start();
  m_bStopped = false;
}

WaitingDialog::~WaitingDialog() { delete m_pUi; }

void WaitingDialog::Start() {
  m_pMovie->start();
  m_bStopped = false;
}

void WaitingDialog::Stop() {
  if (!m_bStopped) m_pMovie->stop();
  m_bStopped = true;
}

bool WaitingDialog::isAnimating() const { return m_pMovie->state() == QMovie::Running; }

bool WaitingDialog::hasCloseButton() const { return !m_pUi->closeBtn->isHidden(); }

void WaitingDialog::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Alpha 204 of 255 is 80% opacity; what lies behind shows through only because the constructor
  // sets WA_TranslucentBackground.
  painter.fillRect(rect(), QColor(85, 85, 85, 204));
}

// setupUi connects this slot by its name, so button and slot must be renamed together. The signal
// goes out before close(), since WA_DeleteOnClose ties the object's life to closing.
void WaitingDialog::on_closeBtn_clicked() {
  emit canselProcessReq();
  if (!m_bStopped) m_pMovie->stop();
  m_bStopped = true;
  close();
}

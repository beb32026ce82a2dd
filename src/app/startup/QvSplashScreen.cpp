/*
 * Draws the start-up picture with an animation at the bottom and one progress line above it.
 * Log-table progress and record-file repair share that line, so the latest update replaces the
 * text of the other. The repair total has to be given before the current file number, because the
 * latter is shown only while the line is visible.
 */
#include "app/startup/QvSplashScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "settings/QVAppSettings.h"

namespace {

QHBoxLayout* centred(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget);
  row->addStretch();
  return row;
}

}  // namespace

// On the primary screen, as a top-level window; a parent given only owns it.
QvSplashScreen::QvSplashScreen(QWidget* parent) : QSplashScreen(static_cast<QScreen*>(nullptr)) {
  // Passing the present flags keeps the splash a window of its own; setParent() without them would
  // turn it into a child widget.
  if (parent) setParent(parent, windowFlags());
  m_pMovie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("splash/splash_load"), true), QByteArray(), this);
  m_pMovieLabel = new QLabel(this);
  m_pMovieLabel->setMovie(m_pMovie);
  m_pProgress = new QLabel(this);
  m_pProgress->setObjectName(QStringLiteral("splashProgress"));
  m_pProgress->hide();
  // Read once and reused for each file; it takes two values, the current number and the total.
  m_strFormat = LoadStringFromID(1163);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch();
  column->addLayout(centred(m_pProgress));
  column->addSpacing(2);
  column->addLayout(centred(m_pMovieLabel));
  column->addSpacing(6);

  m_pMovie->start();
  const QVAppSettings* settings = QVAppSettings::instance();
  const bool bivor = settings && settings->edition(QVEditionFlag::bivorEdition);
  // The pixmap also sets the size of the splash, and with it the space the column is laid out in.
  setPixmap(QPixmap(ResFun::GetPngResUrlByName(bivor ? QStringLiteral("splash/splash_bivor")
                                                     : QStringLiteral("splash/splash"),
                                               true)));
}

QvSplashScreen::~QvSplashScreen() {
  // The label does not own the movie, so it lets go of it before the movie is deleted.
  m_pMovieLabel->setMovie(nullptr);
  delete m_pMovie;
}

QString QvSplashScreen::progressText() const { return m_pProgress->text(); }

// Asks whether the line was hidden explicitly; isVisible() would also be false while the splash
// itself is not shown.
bool QvSplashScreen::progressVisible() const { return !m_pProgress->isHidden(); }

void QvSplashScreen::updateRepairLocalRecFiles(int total) {
  m_nTotal = total;
  // With nothing to repair the line stays as it was. A total of 3 starts it at 1 of 3.
  if (total <= 0) return;
  m_pProgress->setText(m_strFormat.arg(QStringLiteral("1"), QString::number(total)));
  m_pProgress->show();
}

void QvSplashScreen::updateLogTablesProgress(int percent) {
  if (percent >= 100) {
    m_pProgress->hide();
    return;
  }
  // Values of 100 and more have returned above, so the bound matters for negative ones: -5 is
  // shown as 0.
  m_pProgress->setText(LoadStringFromID(4980).arg(qBound(0, percent, 100)));
  m_pProgress->show();
}

void QvSplashScreen::updateCurRepairLocalRecFile(int current) {
  // Also drops file numbers after log-table progress has reached 100 and hidden the line.
  if (m_pProgress->isHidden()) return;
  m_pProgress->setText(m_strFormat.arg(QString::number(current), QString::number(m_nTotal)));
}

/*
 * Builds the closing splash and decides when it may go. The constructor lays out the text and
 * animation, starts the clock and then the poll timer; each tick runs checkThreadexit, which asks
 * the probes whether their threads still run. Once none does and the minimum time is over, polling
 * stops, closeMain is emitted and the splash closes.
 */
#include "app/close/QvCloseFlash.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "settings/QVAppSettings.h"

QvCloseFlash::QvCloseFlash(QVCloseFlashWatch watch, QWidget* parent) : QFrame(parent), m_watch(std::move(watch)) {
  // The form: a tall spacer above a centred column of the text and the animation.
  setObjectName(QStringLiteral("QvCloseFlash"));
  resize(598, 366);
  setWindowTitle(QStringLiteral("Form"));
  auto* root = new QVBoxLayout(this);
  root->setObjectName(QStringLiteral("verticalLayout_2"));
  root->addItem(new QSpacerItem(20, 251, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* row = new QHBoxLayout;
  row->setObjectName(QStringLiteral("horizontalLayout"));
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* column = new QVBoxLayout;
  column->setObjectName(QStringLiteral("verticalLayout"));
  m_pLabText = new QLabel(this);
  m_pLabText->setObjectName(QStringLiteral("m_LabText"));
  m_pLabGif = new QLabel(this);
  m_pLabGif->setObjectName(QStringLiteral("m_LabGif"));
  column->addWidget(m_pLabText);
  column->addWidget(m_pLabGif);
  row->addLayout(column);
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  root->addLayout(row);

  setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
  m_pLabText->setText(LoadStringFromID(1048));
  m_pMovie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("splash/splash_load"), true), QByteArray(), m_pLabGif);
  m_pLabGif->setMovie(m_pMovie);
  m_pMovie->start();

  m_pTimer = new QTimer;
  connect(m_pTimer, &QTimer::timeout, this, &QvCloseFlash::checkThreadexit);
  m_pTimer->setInterval(kPollMs);
  // The clock has to run before now() is first read, since the start time may come from it.
  m_elapsed.start();
  m_startMs = now();
  m_pTimer->start();

  // Replaces the name set above, because the style sheet selects QFrame#myframe. The name keeps
  // the picture off the two labels, as QLabel is a QFrame too.
  setObjectName(QStringLiteral("myframe"));
  const QVAppSettings* settings = QVAppSettings::instance();
  const bool bivor = settings && settings->edition(QVEditionFlag::bivorEdition);
  const QString picture = ResFun::GetPngResUrlByName(
      bivor ? QStringLiteral("splash/splash_bivor") : QStringLiteral("splash/splash"), true);
  setStyleSheet(QStringLiteral("QFrame#myframe{border-image: url(%1);}").arg(picture));
}

QvCloseFlash::~QvCloseFlash() {
  delete m_pTimer;
  // The movie is a child of this label and goes with it, so it is detached while both still exist.
  m_pLabGif->setMovie(nullptr);
}

qint64 QvCloseFlash::now() const { return m_watch.nowMs ? m_watch.nowMs() : m_elapsed.elapsed(); }

void QvCloseFlash::checkThreadexit() {
  const qint64 moment = now();
  // Every probe every time, in this order, without a short cut.
  const auto running = [](const std::function<bool()>& probe) { return probe ? probe() : false; };
  const bool database = running(m_watch.databaseThread);
  const bool face = running(m_watch.faceDiskThread);
  // QVAppCloseSteps::threadWatch sets neither this probe nor the next, so both count as idle
  // there.
  const bool recordDir = running(m_watch.recordDirWorker);
  const bool record = running(m_watch.recordWorker);
  if (database || face || recordDir || record) return;
  // The limit itself still waits: with a start at 0, a tick at 3000 returns and one at 3200
  // closes.
  if (moment - m_startMs <= kMinimumMs) return;
  // The receiver may end the application within this tick: stop polling first.
  m_pTimer->stop();
  emit closeMain();
  close();
}

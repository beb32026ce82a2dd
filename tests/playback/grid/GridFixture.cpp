/*
 * Builds the page around the playback grid and takes it down again for each test. SetUp runs the
 * window tests' set-up first, then puts its own rights service in place and nests page, stacked
 * widget, grid and four windows, wiring the signals the page would handle. Tests then bring a
 * window into a known state with prepared(), drive it with press(), and read the menu through
 * enabled() and textOf(). Ownership follows the widget tree, so deleting the page takes the rest
 * along, except for a grid that is full screen.
 */
#include "playback/grid/GridFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "settings/QVAppSettings.h"
#include "widgets/controls/QVWidgetAction.h"
#include "widgets/controls/QVWidgetActionWidget.h"
#include "support/BuildPaths.h"

namespace pbgrid {

// Reads the refusal sets at each question, so a test can refuse a channel after set-up and the
// next query sees it. It keeps a bare pointer to its ChannelRights, which must therefore outlive
// the last query.
class ChannelRights::Service : public QVUserRightApi {
 public:
  explicit Service(ChannelRights* rights) : m_rights(rights) {}
  bool isPermissionChannelLocalRecordSchedule(qvChannelData*) const override { return true; }
  bool isPermissionChannelPlayback(qvChannelData*) const override { return true; }
  bool isPermissionChannelCapture(qvChannelData* ch) const override { return !m_rights->noCapture.contains(ch); }
  bool isPermissionChannelRecord(qvChannelData* ch) const override { return !m_rights->noRecord.contains(ch); }

 private:
  ChannelRights* m_rights;
};

ChannelRights::ChannelRights() { ServiceRegistry::instance().install<QVUserRightApi>(std::make_shared<Service>(this)); }

// The window tests' tear-down removes the rights service.
ChannelRights::~ChannelRights() = default;

void GridTest::SetUp() {
  pbwindow::WindowTest::SetUp();
  m_rights = std::make_unique<ChannelRights>();
  // The page offers the fisheye window: the menu shows its entry.
  QVAppSettings::instance()->setEdition(QVEditionFlag::fisheyeEdition, true);
  m_page = std::make_unique<QWidget>();
  m_page->setObjectName(QStringLiteral("page"));
  auto* layout = new QVBoxLayout(m_page.get());
  layout->setContentsMargins(0, 0, 0, 0);
  m_stacked = new QStackedWidget(m_page.get());
  layout->addWidget(m_stacked);
  // Created without a parent; addWidget hands it to the stacked widget and so to the page.
  m_grid = new Widget_Playback_Videos(nullptr);
  m_stacked->addWidget(m_grid);
  auto* grid = static_cast<QGridLayout*>(m_grid->layout());
  for (int n = 0; n < 4; ++n) {
    Widget_Playback_Video* w = window(n);
    // Fills row by row: window 2 goes to row 1, column 0.
    grid->addWidget(w, n / 2, n % 2);
    m_cells[n] = w;
    // The page makes the selected window the grid's current window.
    QObject::connect(w, &Widget_Playback_Video::curIndexChanged, m_grid, [this, w] { m_grid->setCurSelWnd(w); });
  }
  // The page takes the grid back into its stacked widget.
  QObject::connect(m_grid, &Widget_Playback_Videos::exitFullscreen, m_stacked,
                   [this] { m_stacked->setCurrentWidget(m_grid); });
  m_page->resize(800, 600);
  m_page->show();
}

void GridTest::TearDown() {
  // The grid is null if set-up stopped before creating it, since the framework still runs the
  // tear-down.
  if (m_grid) {
    m_grid->menu()->hide();
    // A grid that is still full screen has no parent: it goes on its own.
    if (m_grid->isFullScreen()) delete m_grid;
  }
  // The page goes before the base tear-down, the reverse of set-up, so the windows end while the
  // base fixture's objects still exist.
  m_page.reset();
  pbwindow::WindowTest::TearDown();
}

// Window n gets channel n + 1, so window 0 plays channel 1. Playback is started last, once
// channel, times and record row are set.
Widget_Playback_Video* GridTest::prepared(int n, bool play) {
  Widget_Playback_Video* w = m_cells[n];
  w->setChannel(channel(pbwindow::kDevice, quint64(n + 1)));
  w->setStartRecoedInfo(QString::fromLatin1(pbwindow::kBegin), QString::fromLatin1(pbwindow::kEnd),
                        QStringLiteral("main stream"), 4294967295ull);
  m_timeLine->AddWndRecTime(n, pbtest::record(QTime(8, 0), QTime(12, 0)));
  w->showVideoCtrlBar(true);
  if (play) {
    w->play();
    EXPECT_TRUE(w->m_bPlaying);
  }
  return w;
}

// Both events are delivered synchronously, so their effects are visible on return. The release
// reports no button held, as Qt does once the last one is up. The target must survive the press,
// as it is used again for the release.
void GridTest::press(QWidget* target, Qt::MouseButton button, const QPoint& at) {
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(at), button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), target->mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

QList<bool> GridTest::enabled() const {
  QList<bool> out;
  for (QVWidgetAction* a : {m_grid->playAction(), m_grid->stopAction(), m_grid->snapAction(), m_grid->recordAction(),
                            m_grid->fisheyeAction(), m_grid->fullScreenAction()})
    out << a->isEnabled();
  return out;
}

QString GridTest::textOf(QVWidgetAction* action) {
  // The label is found by its object name; without one the text is empty, so a comparison fails
  // rather than crashes.
  const auto* label = action->actionWidget()->findChild<QLabel*>(QStringLiteral("m_pLabText"));
  return label ? label->text() : QString();
}

void GridTest::screenshot(QWidget* widget, const QString& name) {
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback/grid"));
  // Saving does not create folders, so the path is made first.
  QDir().mkpath(dir);
  EXPECT_TRUE(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace pbgrid

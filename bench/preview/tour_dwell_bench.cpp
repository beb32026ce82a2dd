// How late a tour turns: the live view's tour over an offscreen grid (the
// tour test's setting: channels of a fake group tree, plans and views on a
// real database file), a plan of two tasks of 1 s each run for its turns on
// the real timer. Prints, for every turn, how much later than its task's
// dwell it came (p50 and max), and how far the last turn is from the sum of
// the dwells. What the tour journey only checks for order and earliest times.
//
//   qv_tour_dwell_bench [--turns N] [--dwell-s S]
#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/grid/GridFakes.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/tour/QVPreviewTour.h"
#include "previewextras/views/PreviewViewScreenList.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlans.h"
#include "previewextras/views/QVView.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/QVXPComboBox.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

int run(int turns, int dwellS) {
  previewtest::prepare();
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope grid;
  qvtest::TestDatabase db;
  devices.addDevice(1);
  QList<qvChannelData*> channels;
  for (int i = 0; i < 2; ++i) {
    qvChannelData* ch = devices.channel(1, quint64(i));
    ch->m_ID = quint64(100 + i);
    grid.tree->byId.insert(ch->m_ID, ch);
    channels << ch;
  }
  QVVideoScreen screen;
  screen.resize(802, 602);
  screen.setLayout(*QVVideoScreenLayoutManager::instance()->getLayout(1));
  QVCruisePlans plans(nullptr, db.wrap());
  PreviewViewScreenList list(nullptr, db.wrap());
  QVXPComboBox chooser;
  SSToolButton tourButton;
  QToolButton saveButton;

  // Two tasks of the first plan, each window 0 on its own channel.
  QVCruisePlan* plan = plans.planList.first();
  std::vector<std::unique_ptr<QVView>> tasks;
  for (int i = 0; i < 2; ++i) {
    auto task = std::make_unique<QVView>();
    task->ID = 1000 + i;
    task->Name = QStringLiteral("task %1").arg(i);
    task->ScreenIndex = 0;
    task->Time = dwellS;
    task->CruisePlanID = plan->ID;
    task->ChMap[0] = ViewChInfo{qint64(channels.at(i)->m_ID), 1};
    plan->tasks << task.get();
    tasks.push_back(std::move(task));
  }

  // Each opening of a task is a turn: its time on the clock.
  QElapsedTimer clock;
  std::vector<qint64> turnNs;
  QVPreviewTourParts parts;
  parts.grid = &screen;
  parts.chooser = &chooser;
  parts.tourButton = &tourButton;
  parts.saveViewButton = &saveButton;
  parts.viewList = &list;
  parts.plans = &plans;
  parts.switchScreenLayout = [&](int index) {
    turnNs.push_back(clock.nsecsElapsed());
    screen.setLayout(*QVVideoScreenLayoutManager::instance()->getLayout(index));
  };
  parts.setSoundButtonOff = [] {};
  parts.currentLayoutIndex = [] { return 0; };
  QVPreviewTour tour(parts);

  clock.start();
  tour.OnSwitchBtnClick();
  const bool all = qvtest::waitUntil([&] { return int(turnNs.size()) > turns; }, (turns + 2) * dwellS * 10000);
  tour.stopTour();
  for (auto& task : tasks) plan->tasks.removeOne(task.get());

  std::vector<double> lateMs;
  for (size_t i = 1; i < turnNs.size(); ++i) lateMs.push_back(double(turnNs[i] - turnNs[i - 1]) / 1e6 - dwellS * 1000.0);
  const double driftMs =
      turnNs.size() > 1 ? double(turnNs.back() - turnNs.front()) / 1e6 - double(turnNs.size() - 1) * dwellS * 1000.0 : 0;
  std::printf("tour_dwell turns=%zu dwell=%d s\n", lateMs.size(), dwellS);
  std::printf("  each turn after its dwell: late p50=%.1f ms max=%.1f ms min=%.1f ms; the last turn %.1f ms after the sum "
              "of the dwells%s\n",
              percentile(lateMs, 0.5), lateMs.empty() ? 0 : *std::max_element(lateMs.begin(), lateMs.end()),
              lateMs.empty() ? 0 : *std::min_element(lateMs.begin(), lateMs.end()), driftMs,
              all ? "" : " (the tour stopped turning)");
  std::fflush(stdout);
  return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int turns = 10, dwellS = 1;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--turns")) turns = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--dwell-s")) dwellS = std::max(1, std::atoi(argv[++i]));
  }
  return run(turns, dwellS);
}

// The groups tab's tree at 1,000 device groups of 16 channels each: one
// search keystroke through the page's search slot (the pattern, the proxy's
// match cache recomputed, the whole tree expanded), then the paint (target
// under 100 ms per keystroke).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "core/services/ServiceRegistry.h"
#include "device/groups/qvDevTableModel.h"
#include "device/groups/widget_device_group.h"
#include "device/models/qvTreeModel.h"

namespace {

constexpr int kGroups = 1000;
constexpr int kChannelsPerGroup = 16;

// The tree built in memory as the start-up builds it, registered for the page.
struct GroupSite {
  qvTreeModel tree;
  GroupSite() {
    QList<QVGroupRow> groups{{1, 0, QStringLiteral("All")}};
    QList<QVChannelRow> channels;
    for (int g = 0; g < kGroups; ++g) {
      const quint64 groupId = quint64(g + 2);
      groups.append({groupId, 1, QStringLiteral("NVR %1").arg(g, 4, 10, QLatin1Char('0'))});
      for (int c = 0; c < kChannelsPerGroup; ++c) {
        QVChannelRow row;
        row.id = quint64(g * kChannelsPerGroup + c + 1);
        row.name = QStringLiteral("CH%1").arg(c + 1);
        row.groupId = groupId;
        row.deviceId = quint64(g + 1);
        row.no = quint64(c);
        channels.append(row);
      }
    }
    tree.setLoadedRows(groups, channels);
    tree.copyGroupData(tree.groupMap(), true);
    tree.copyChannelData();
    tree.initModel();
    ServiceRegistry::instance().install<QVTreeModelBase>(std::shared_ptr<qvTreeModel>(&tree, [](qvTreeModel*) {}));
  }
  ~GroupSite() {
    ServiceRegistry::instance().remove<QVTreeModelBase>();
    qvDevTableModel::getDevTableModel()->updataChannelInfo({});
  }
};

void BM_GroupPageFilterKeystroke(benchmark::State& state) {
  GroupSite site;
  widget_device_group page;
  page.resize(980, 474);
  page.show();
  QCoreApplication::processEvents();
  // Typing "NVR 05" one character at a time, then clearing the field.
  const QStringList typed = {QStringLiteral("N"),    QStringLiteral("NV"),     QStringLiteral("NVR"),
                             QStringLiteral("NVR "), QStringLiteral("NVR 0"), QStringLiteral("NVR 05"),
                             QString()};
  int n = 0;
  double search = 0, paint = 0;
  for (auto _ : state) {
    QElapsedTimer step;
    step.start();
    page.SearchOrg(typed.at(n++ % typed.size()));
    search += step.nsecsElapsed() / 1e6;
    step.restart();
    QCoreApplication::processEvents();
    paint += step.nsecsElapsed() / 1e6;
  }
  state.counters["filter_and_expand_ms"] = search / n;
  state.counters["paint_ms"] = paint / n;
  state.counters["keystroke_ms"] = (search + paint) / n;
}
BENCHMARK(BM_GroupPageFilterKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(14);

}  // namespace

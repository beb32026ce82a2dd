/*
 * Builds the table of split-screen layouts once, on first demand, and hands out pointers to them
 * by index. instance() reads an atomic state without locking in the usual case and takes the mutex
 * only to create; destroyInstance() takes the same mutex and moves the state to its final value.
 * The manager owns the layouts as QObject children, so deleting it invalidates the pointers handed
 * out.
 */
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "widgets/splitscreen/QVVideoScreenLayout.h"

namespace {

// Nothing leads back from Destroyed to NotCreated, so a late instance() call cannot build a second
// manager.
enum State { NotCreated = 0, Created = -1, Destroyed = -2 };
std::atomic<int> g_state{NotCreated};
QVVideoScreenLayoutManager* g_manager = nullptr;
QMutex g_mutex;
bool g_exitRegistered = false;

struct Merge {
  unsigned char row, column, n;
};
struct LayoutRow {
  unsigned char rows, columns;
  std::vector<Merge> merges;
};

// The built-in layouts in index order, with their merges in order.
const LayoutRow kLayouts[] = {
    {1, 1, {}},
    {2, 2, {}},
    {3, 3, {{0, 0, 2}}},
    {4, 4, {{0, 0, 3}}},
    {3, 3, {}},
    {4, 4, {{0, 0, 2}, {0, 2, 2}}},
    {5, 5, {{0, 0, 4}}},
    {4, 4, {{1, 1, 2}}},
    {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},
    {5, 5, {{0, 0, 3}, {0, 3, 2}}},
    {4, 4, {}},
    {5, 5, {{0, 0, 3}}},
    {5, 5, {{0, 0, 2}, {0, 2, 2}}},
    {5, 5, {{0, 0, 2}}},
    {5, 5, {}},
    {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}},
    {8, 8, {}},
    {12, 12, {{0, 0, 3}, {0, 3, 3}}},
    {5, 7, {}},
    {7, 8, {}},
};

}  // namespace

QVVideoScreenLayoutManager::QVVideoScreenLayoutManager(QObject* parent) : QObject(parent) {
  for (const LayoutRow& row : kLayouts) {
    // Passing this as parent appends the layout to children(), so table order becomes index order.
    auto* layout = new QVVideoScreenLayout(row.rows, row.columns, this);
    // Merging {0, 0, 2} in a 3 x 3 grid leaves 9 - 4 + 1 = 6 windows.
    for (const Merge& merge : row.merges) layout->expandCell(merge.row, merge.column, merge.n);
  }
}

QVVideoScreenLayoutManager* QVVideoScreenLayoutManager::instance() {
  // Acquire pairs with the release store below: a thread that reads Created also sees the finished
  // manager.
  const int state = g_state.load(std::memory_order_acquire);
  if (state == Destroyed) return nullptr;
  if (state == Created) return g_manager;
  QMutexLocker lock(&g_mutex);
  // Checked again because another thread may have created or destroyed the manager while this one
  // waited for the lock.
  if (g_state.load(std::memory_order_relaxed) == NotCreated) {
    g_manager = new QVVideoScreenLayoutManager(nullptr);
    if (!g_exitRegistered) {
      g_exitRegistered = true;
      std::atexit(&QVVideoScreenLayoutManager::destroyInstance);
    }
    g_state.store(Created, std::memory_order_release);
  }
  return g_state.load(std::memory_order_relaxed) == Created ? g_manager : nullptr;
}

void QVVideoScreenLayoutManager::destroyInstance() {
  QMutexLocker lock(&g_mutex);
  g_state.store(Destroyed, std::memory_order_release);
  delete g_manager;
  g_manager = nullptr;
}

int QVVideoScreenLayoutManager::count() const { return children().size(); }

QVVideoScreenLayout* QVVideoScreenLayoutManager::getLayout(int index) const {
  // value() gives null for an index outside the list, and the cast passes the null on.
  return qobject_cast<QVVideoScreenLayout*>(children().value(index));
}

#include "sdk/play/DueRenderQueue.h"

#include <algorithm>

CDueRenderQueue& CDueRenderQueue::Instance() {
  static CDueRenderQueue* queue = new CDueRenderQueue;
  return *queue;
}

// The batches handed on are vectors: an empty one costs no allocation, where
// an empty deque allocates its map and a node (Add runs for every due render).
int CDueRenderQueue::Add(sl_task_fn fn, void* user, TakesLongFn takesLong) {
  std::vector<Item> stuck;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.push_back(Item{fn, user, takesLong});
    if (!m_running) {
      if (sl_task_add(&CDueRenderQueue::RunWorkItem, this) != 0) {
        m_items.pop_back();  // the queue was empty: nothing else waits
        return -1;
      }
      m_running = true;
      m_renderStart = Clock::time_point::max();
      return 0;
    }
    // The render running now takes long: what waits behind it goes elsewhere.
    if (m_renderStart != Clock::time_point::max() && Clock::now() - m_renderStart >= kSlowRender) {
      stuck.assign(m_items.begin(), m_items.end());
      m_items.clear();
    }
  }
  Spread(stuck);
  return 0;
}

void CDueRenderQueue::Expedite(void* user) {
  std::vector<Item> mine;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto keep = std::stable_partition(m_items.begin(), m_items.end(),
                                      [user](const Item& item) { return item.user != user; });
    mine.assign(keep, m_items.end());
    m_items.erase(keep, m_items.end());
  }
  Spread(mine);
}

void CDueRenderQueue::Spread(const std::vector<Item>& items) {
  std::vector<Item> back;
  for (const Item& item : items) {
    if (sl_task_add(item.fn, item.user) != 0) back.push_back(item);
  }
  if (back.empty()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_items.insert(m_items.begin(), back.begin(), back.end());
  if (m_running) return;
  // The running task has ended meanwhile: this call runs them itself, on a
  // pool task if one can be had.
  if (sl_task_add(&CDueRenderQueue::RunWorkItem, this) == 0) {
    m_running = true;
    m_renderStart = Clock::time_point::max();
  }
}

long CDueRenderQueue::RunWorkItem(void* queue) {
  static_cast<CDueRenderQueue*>(queue)->Run();
  return 0;
}

void CDueRenderQueue::Run() {
  for (;;) {
    Item item;
    Clock::time_point start;
    bool othersWait;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_items.empty()) {
        m_running = false;
        m_renderStart = Clock::time_point::max();
        return;
      }
      item = m_items.front();
      m_items.pop_front();
      m_renderStart = Clock::now();
      start = m_renderStart;
      othersWait = !m_items.empty();
    }
    if (othersWait && item.takesLong != nullptr && item.takesLong(item.user)) SpreadWaiting();
    item.fn(item.user);
    if (Clock::now() - start >= kSlowRender) SpreadWaiting();
  }
}

void CDueRenderQueue::SpreadWaiting() {
  std::vector<Item> waiting;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    waiting.assign(m_items.begin(), m_items.end());
    m_items.clear();
  }
  Spread(waiting);
}

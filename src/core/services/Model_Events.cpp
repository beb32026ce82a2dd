/*
 * Keeps timestamped entries in a list and mirrors them as rows of an item model. An added entry
 * goes to the end of the list but to row 0 of the model, so the two run in opposite order. The
 * single list object is built under a lock and deleted by an exit routine.
 */
#include "core/services/Model_Events.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <atomic>

#include "core/services/QVTextSource.h"

namespace {

constexpr int kTimeHeaderText = 52;
constexpr int kEventHeaderText = 48;

QMutex g_eventsLock;
std::atomic<Model_Events*> g_events{nullptr};
// Stays set after the deletion, so that a late caller gets null instead of building a second list
// that nobody would delete.
std::atomic<bool> g_eventsDestroyed{false};

void destroyEvents() {
  QMutexLocker locker(&g_eventsLock);
  delete g_events.exchange(nullptr);
  g_eventsDestroyed = true;
}

}  // namespace

Model_Event::Model_Event(const QString& text, QObject* parent)
    : QObject(parent), m_text(text), m_time(QDateTime::currentDateTime()) {}

QList<QStandardItem*> Model_Event::toRowItems() const {
  return {new QStandardItem(m_time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))), new QStandardItem(m_text)};
}

Model_Events* Model_Events::getETModel() {
  if (Model_Events* events = g_events.load()) return events;
  QMutexLocker locker(&g_eventsLock);
  if (g_eventsDestroyed) return nullptr;
  if (!g_events.load()) {
    g_events = new Model_Events();
    // Destroyed with the application object while Qt is still whole, or at
    // exit without one.
    if (QCoreApplication::instance()) {
      qAddPostRoutine(destroyEvents);
    } else {
      std::atexit(destroyEvents);
    }
  }
  return g_events.load();
}

Model_Events::Model_Events() : m_model(new QStandardItemModel(0, 2, this)) {}

void Model_Events::addEvent(const QString& text) {
  auto* event = new Model_Event(text, this);
  m_events.append(event);
  m_model->insertRow(0, event->toRowItems());
}

// Clearing also drops the headers and columns, so the headers are set anew. Inserting entries A,
// B, C each at row 0 leaves C, B, A.
void Model_Events::refresh() {
  m_model->clear();
  m_model->setHorizontalHeaderItem(0, new QStandardItem(coreText(kTimeHeaderText)));
  m_model->setHorizontalHeaderItem(1, new QStandardItem(coreText(kEventHeaderText)));
  for (const Model_Event* event : m_events) m_model->insertRow(0, event->toRowItems());
}

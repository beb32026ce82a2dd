/*
 * Puts one mutex around one QSettings object: each public call takes the lock, forwards and
 * releases it. The mutex is not recursive, so a method that holds it must not call another public
 * method of the store.
 */
#include "settings/QVSettingsStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>

bool QVSettingsStore::LockedSettings::event(QEvent* e) {
  // QSettings posts this event to itself after a change and writes the file when it arrives; other
  // events pass without the lock.
  if (e->type() == QEvent::UpdateRequest) {
    QMutexLocker locker(m_lock);
    return QSettings::event(e);
  }
  return QSettings::event(e);
}

QVSettingsStore::QVSettingsStore(const QString& iniPath) : m_settings(iniPath, &m_lock) {
  // Its writes to the file run from events: they belong to the main thread's
  // event loop even when a worker made the store.
  if (QCoreApplication* app = QCoreApplication::instance()) m_settings.moveToThread(app->thread());
}

// The locker is released before the members go, and m_settings goes before m_lock, to which it
// holds a pointer.
QVSettingsStore::~QVSettingsStore() {
  QMutexLocker locker(&m_lock);
  m_settings.sync();
}

QVariant QVSettingsStore::value(const QString& key, const QVariant& defaultValue) const {
  QMutexLocker locker(&m_lock);
  return m_settings.value(key, defaultValue);
}

void QVSettingsStore::setValue(const QString& key, const QVariant& value) {
  QMutexLocker locker(&m_lock);
  m_settings.setValue(key, value);
}

bool QVSettingsStore::contains(const QString& key) const {
  QMutexLocker locker(&m_lock);
  return m_settings.contains(key);
}

void QVSettingsStore::remove(const QString& key) {
  QMutexLocker locker(&m_lock);
  m_settings.remove(key);
}

QStringList QVSettingsStore::allKeys() const {
  QMutexLocker locker(&m_lock);
  return m_settings.allKeys();
}

void QVSettingsStore::sync() {
  QMutexLocker locker(&m_lock);
  m_settings.sync();
}

QString QVSettingsStore::fileName() const {
  QMutexLocker locker(&m_lock);
  return m_settings.fileName();
}

QSettings::Status QVSettingsStore::status() const {
  QMutexLocker locker(&m_lock);
  return m_settings.status();
}

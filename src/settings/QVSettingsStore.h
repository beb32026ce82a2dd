// The one settings store of the process: QSettings in INI format over the
// settings file, made safe for use from several threads (the user interface
// and the local-recording workers read and write it at the same time).
#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

class QVSettingsStore {
 public:
  explicit QVSettingsStore(const QString& iniPath);
  QVSettingsStore(const QVSettingsStore&) = delete;
  QVSettingsStore& operator=(const QVSettingsStore&) = delete;
  // Writes pending changes to the file.
  ~QVSettingsStore();

  // The value of key "group/name", or defaultValue when the key is absent.
  QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
  // Stored at once: every later read anywhere in the process sees it; the
  // file follows when control is back in the event loop, on sync() or at the
  // end of the process.
  void setValue(const QString& key, const QVariant& value);
  bool contains(const QString& key) const;
  void remove(const QString& key);
  QStringList allKeys() const;
  void sync();
  QString fileName() const;
  QSettings::Status status() const;

 private:
  // QSettings writes its changes from an event sent to itself; that write
  // takes the store's lock like every other access.
  class LockedSettings : public QSettings {
   public:
    LockedSettings(const QString& path, QMutex* lock) : QSettings(path, QSettings::IniFormat), m_lock(lock) {}

   protected:
    bool event(QEvent* e) override;

   private:
    QMutex* m_lock;
  };

  mutable QMutex m_lock;
  LockedSettings m_settings;
};

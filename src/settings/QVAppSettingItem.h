// Typed settings items: a key with a default. An item keeps no value of its
// own; every read asks the one store, so a write anywhere in the process is
// seen by every item at once. Callers write through the store:
//   QVAppSettingItemBase::settings()->setValue(item.key(), value)
#pragma once

#include <QString>
#include <QVariant>

#include "settings/QVSettingsStore.h"

class QVAppSettingItemBase {
 public:
  // The store over GlobalArg::settingConfigPath(), created on the first call
  // (set the path before); null once it was destroyed at process end.
  static QVSettingsStore* settings();

  const QString& key() const { return m_key; }

 protected:
  explicit QVAppSettingItemBase(QString key) : m_key(std::move(key)) {}

 private:
  QString m_key;
};

// T is unsigned, int, bool, QString, QSize or QVariantList. A stored value of
// exactly type T (set in this process) is taken as it is; one read from the
// file (text such as "1", "600", "true") is converted, and a text that does
// not convert reads as 0 (false). The default applies only to an absent key.
template <class T>
class QVAppSettingItem : public QVAppSettingItemBase {
 public:
  QVAppSettingItem(const QString& key, T defaultValue)
      : QVAppSettingItemBase(key), m_default(std::move(defaultValue)) {}

  T value() const {
    QVSettingsStore* store = settings();
    if (!store) return m_default;
    return store->value(key(), QVariant::fromValue(m_default)).template value<T>();
  }

  const T& defaultValue() const { return m_default; }

 private:
  T m_default;
};

// The values of one Save of the settings page, written to the settings store
// in one pass and in the order they were added, then written to the file
// and read back from it, so that a file that could not be written is told
// as a failure rather than as saved.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QVSettingsSaveBatch {
 public:
  void add(const QString& key, const QVariant& value) { m_values.append({key, value}); }
  const QList<QPair<QString, QVariant>>& values() const { return m_values; }

  // Writes every value, then the file; true when the file holds them all.
  bool write() const;

 private:
  QList<QPair<QString, QVariant>> m_values;
};

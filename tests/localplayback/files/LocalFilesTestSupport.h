// What the local files' tests share: a temporary home with the settings,
// the program's own texts, picture and record roots in a fresh folder of
// each test, the notices recorded, and files of a given size.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "support/TempDir.h"

class QVSettingsStore;

namespace lftest {

// Idempotent: the temporary home (before the settings are first used), the
// program name and the texts of the string table.
void prepare();

class LocalFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prepare(); }
  void SetUp() override;
  void TearDown() override;

  // The texts of the notices shown, in order.
  const QStringList& notices() const;
  // A file of the size (folders made).
  static void write(const QString& path, qint64 bytes = 16);
  // The names in a folder, hidden ones too, sorted.
  static QStringList namesIn(const QString& folder);

  qvtest::TempDir dir;
  const QString picture = QString::fromStdString(dir.file("picture"));
  const QString video = QString::fromStdString(dir.file("video"));

 private:
  class Notices;
  std::shared_ptr<Notices> m_notices;
};

}  // namespace lftest

// The fixture of the tests that work on the seeded database (DeviceDbFixture.h)
// with both models loaded from it and a model tester on the tree.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "DeviceDbFixture.h"
#include "DeviceModels.h"
#include "TreeFixture.h"
#include "core/CoreTestSupport.h"

namespace qvtest {

class SeededModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(seedDeviceRows(db.path()));
    ASSERT_TRUE(models.load());
  }
  QModelIndex row(const QString& text) { return findRow(tree, text); }
  QModelIndex row(const char* text) { return row(QString::fromLatin1(text)); }

  TestDatabase db;
  DeviceModels models{db.wrap()};
  qvTreeModel& tree = models.tree;
  QAbstractItemModelTester tester{&tree, QAbstractItemModelTester::FailureReportingMode::Fatal};
  QStringList& notices = models.services.neighbours->notices;
};

}  // namespace qvtest

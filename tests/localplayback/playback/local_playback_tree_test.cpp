// The local playback page's channel tree over device management's group
// tree loaded from a database made from default.db: a 40-character channel
// name kept to the 205-pixel panel (no horizontal scroll bar, shortened in
// the middle, whole in its tool tip); the screenshot is kept in
// artifacts/local_playback_page/.
#include <gtest/gtest.h>

#include <QTest>

#include "core/CoreTestSupport.h"
#include "core/standins/PageTestHome.h"
#include "device/DeviceDbFixture.h"
#include "device/DeviceModels.h"
#include "device/TreePanelChecks.h"
#include "localplayback/playback/Widget_LocalPlayback.h"
#include "settings/QVSessionState.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/WidgetShot.h"
#include "widgets/views/QvTreeView.h"

namespace qvtest {
namespace {

TEST(LocalPlaybackTreeTest, ALongChannelNameKeepsToTheTreePanel) {
  preparePageTests();
  QVSessionState::setLoginType(QVSessionState::kAccountLogin);
  TestDatabase db;
  ASSERT_TRUE(seedDeviceRows(db.path()));
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("UPDATE TGroupChannel SET Name = '%1' WHERE ID = 12").arg(fortyCharacterName()))
                .exitCode,
            0);
  DeviceModels models{db.wrap()};
  ASSERT_TRUE(models.load());
  Widget_LocalPlayback page;
  page.resize(1400, 900);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.treeView()->expandAll();
  expectNameKeptInPanel(*page.treeView(), fortyCharacterName());
  EXPECT_TRUE(saveWidgetShot(page, QStringLiteral("local_playback_page"), QStringLiteral("long_channel_name")));
}

}  // namespace
}  // namespace qvtest

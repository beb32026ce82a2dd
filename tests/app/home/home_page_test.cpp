// The home page: which tiles the operator sees (by rights, edition and
// the pages the main window can open), the page id a press asks for, the
// information line, the lock, and a screenshot at 1920 x 1080.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <set>

#include "app/lookups/CXmlLanguage.h"
#include "app/home/HomeTestEnvironment.h"
#include "app/home/QVHomeTiles.h"
#include "app/home/QVHomepage.h"
#include "app/lookups/ResFun.h"
#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "user/UserTestSupport.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/HomeToolButton.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

using Pages = std::set<int>;

// Turns the flags into a set of page ids, so that expectations can be written as lists of ids.
Pages shown(const std::array<bool, kHomeTileCount>& visible) {
  Pages pages;
  for (int page = 0; page < kHomeTileCount; ++page)
    if (visible[page]) pages.insert(page);
  return pages;
}

// The pages that no right, feature flag or edition takes away. Availability still can: with only
// pages 0 and 6 on offer, just 0 is left of them for a sub-user without rights.
const Pages kNeverHidden = {0, 1, 2, 4, 8, 9, 10, 11};

TEST(HomeTileRule, RightsEditionAndAvailability) {
  QVHomeRights super;
  super.alarmConfig = super.logOP = super.faceOP = super.emapOP = super.faceFeature = true;
  // The variants are copies of an earlier one with a field or two changed, so a difference in the
  // expected pages comes from that change alone. Taking faceFeature from the super user, for
  // example, removes page 5 and nothing else.
  QVHomeRights noFace = super;
  noFace.faceFeature = false;
  QVHomeRights emapEdition = super;
  emapEdition.emapHiddenEdition = true;
  QVHomeRights bareSubUser;
  bareSubUser.subUser = true;
  QVHomeRights subUserAll = super;
  subUserAll.subUser = true;
  QVHomeRights faceRightOnly = bareSubUser;
  faceRightOnly.faceOP = true;  // the feature flag is off
  const QVPageAvailable onlyLiveAndDevices = [](int page) { return page == 0 || page == 6; };

  struct Case {
    const char* name;
    QVHomeRights rights;
    QVPageAvailable available;
    Pages expected;
  };
  const Case cases[] = {
      {"super user sees all but intelligent search", super, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}},
      {"face tile needs the feature flag", noFace, {}, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13}},
      {"an edition hides the e-map tile", emapEdition, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"sub-user without rights", bareSubUser, {}, kNeverHidden},
      {"sub-user with every right has no device tile", subUserAll, {}, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13}},
      {"face right without the feature", faceRightOnly, {}, kNeverHidden},
      {"pages nobody registered are hidden", super, onlyLiveAndDevices, {0, 6}},
      {"availability never shows what rights hide", bareSubUser, onlyLiveAndDevices, {0}},
  };
  // A tile must pass both tests, the rights and the availability, and an empty availability
  // function sets no limit. For the last case the rights leave kNeverHidden and the function
  // leaves 0 and 6, so only 0 is in both.
  for (const Case& c : cases) EXPECT_EQ(shown(homeTileVisibility(c.rights, c.available)), c.expected) << c.name;
}

TEST(HomeTileRule, TableOrderPicturesAndTexts) {
  const auto& tiles = homeTiles();
  for (int page = 0; page < kHomeTileCount; ++page) {
    const QVHomeTile& tile = tiles[static_cast<size_t>(page)];
    // The table is indexed by page id, so an entry moved out of its place would give a tile the
    // wrong page.
    EXPECT_EQ(tile.page, page);
    EXPECT_EQ(tile.operation, page < 6);
    // The hover texts have consecutive ids, from 657 for page 0 to 669 for page 12. Page 13 has
    // none and gives 0, which the page must take as no text.
    EXPECT_EQ(homeTileHoverTextId(page), page < 13 ? 657 + page : 0) << page;
    // Only page 13 has no caption id; its caption is a fixed text in the form test below.
    EXPECT_EQ(homeTileTextId(page) == 0, page == 13) << page;
    for (const QString& name : {QString::fromLatin1(tile.picture), QString::fromLatin1(tile.picture) + "_hover"})
      EXPECT_TRUE(QFile::exists(ResFun::GetPngResUrlByName(name, true))) << name.toStdString();
  }
}

// Runs the page with a super user logged in and keeps a sub-user ready for the switch. Both are
// members, so the addresses given to the service locator stay valid for the whole test.
class HomePageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installHomeTestEnvironment(); }

  void SetUp() override {
    m_super.Type = 0;
    m_super.Name = QStringLiteral("admin");
    m_subUser.Type = 1;
    m_subUser.Name = QStringLiteral("op");
    m_subUser.LogOP = m_subUser.AlarmConfig = m_subUser.DeviceOP = m_subUser.EmapOP = false;
    // Must be set before a test makes its page, because the page works out its first tiles from
    // the current user.
    Model_ServiceLocator::setCurUser(&m_super);
  }
  // Takes the pointer back before m_super and m_subUser are destroyed.
  void TearDown() override { Model_ServiceLocator::setCurUser(nullptr); }

  static Pages shownTiles(const QVHomepage& page) {
    Pages pages;
    // Asks isHidden, not isVisible: several tests never show the page, and isVisible is false for
    // every child of a window that isn't shown.
    for (int id = 0; id < kHomeTileCount; ++id)
      if (!page.tile(id)->isHidden()) pages.insert(id);
    return pages;
  }

  // Has to be declared before m_services, which is built from its wrap() and must be destroyed
  // before it.
  TestDatabase m_db;
  UserServicesScope m_services{m_db.wrap()};
  QVUser m_super;
  QVUser m_subUser;
};

TEST_F(HomePageTest, TilesFollowTheUserAndItsSwitch) {
  QVHomepage page;
  EXPECT_EQ(shownTiles(page), (Pages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}));

  // A switch to the sub-user updates the tiles at once.
  Model_ServiceLocator::setCurUser(&m_subUser);
  // The page follows the accounts model's signal, which the test sends itself. The new user has to
  // be in place by then, because the tiles are worked out from it.
  emit m_services.accounts()->curUserChangeSingal();
  EXPECT_EQ(shownTiles(page), kNeverHidden);

  // The same sub-user given its log and alarm rights, after the next switch.
  m_subUser.LogOP = m_subUser.AlarmConfig = true;
  Model_ServiceLocator::setCurUser(&m_subUser);
  emit m_services.accounts()->curUserChangeSingal();
  // Against kNeverHidden, the two rights bring back pages 3 and 7; 5, 6 and 13 stay hidden.
  EXPECT_EQ(shownTiles(page), (Pages{0, 1, 2, 3, 4, 7, 8, 9, 10, 11}));
}

TEST_F(HomePageTest, FaceFlagAndEmapEditionsOfTheSettings) {
  QVAppSettings* settings = QVAppSettings::instance();
  // The settings object is shared by the whole program, so the test changes it only while the page
  // is being made and puts it back straight after, before any expectation.
  settings->setEdition(QVEditionFlag::faceFeaturesEdition, false);
  settings->m_emapHiddenEditions[1] = true;
  QVHomepage page;
  settings->setEdition(QVEditionFlag::faceFeaturesEdition, true);
  settings->m_emapHiddenEditions[1] = false;
  // The settings are already back to normal here, yet the tiles stay hidden: the page keeps what
  // it worked out when it was made until CheckBasePermission runs.
  EXPECT_TRUE(page.tile(5)->isHidden());
  EXPECT_TRUE(page.tile(13)->isHidden());
  page.CheckBasePermission();
  EXPECT_FALSE(page.tile(5)->isHidden());
  EXPECT_FALSE(page.tile(13)->isHidden());
}

TEST_F(HomePageTest, OnlyPagesTheMainWindowCanOpen) {
  std::set<int> registered = {0, 9};
  // The function refers to the set itself, not to a copy, so the set must outlive the page's use
  // of it.
  QVHomepage page(nullptr, [&registered](int id) { return registered.count(id) > 0; });
  EXPECT_EQ(shownTiles(page), (Pages{0, 9}));
  registered.insert(6);  // a subsystem registers its page later
  // The insert alone tells the page nothing; handing over the function again makes it work out the
  // tiles anew.
  page.setPageAvailable([&registered](int id) { return registered.count(id) > 0; });
  EXPECT_EQ(shownTiles(page), (Pages{0, 6, 9}));
  page.setPageAvailable({});
  // An empty function lifts the limit. That leaves 13 of the tiles 0 to 13, as page 12 stays
  // hidden even from the super user.
  EXPECT_EQ(shownTiles(page).size(), 13u);
}

TEST_F(HomePageTest, PressOpensHoverInformsLockSilences) {
  QVHomepage page;
  page.resize(1200, 700);
  page.show();
  QSignalSpy opened(&page, &QVHomepage::openPageRequest);
  ASSERT_TRUE(opened.isValid());
  QLabel* info = page.infoLabel();
  // Nothing to say before a tile is pointed at: no icon without a text.
  EXPECT_TRUE(page.infoButton()->isHidden());
  EXPECT_TRUE(info->isHidden());
  EXPECT_TRUE(info->text().isEmpty());

  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  // The event is sent straight to the tile, so the result doesn't depend on where the mouse
  // pointer is.
  QApplication::sendEvent(page.tile(0), &enter);
  EXPECT_EQ(info->text(), LoadStringFromID(657));
  EXPECT_FALSE(info->text().isEmpty());
  QApplication::sendEvent(page.tile(0), &leave);
  EXPECT_TRUE(info->isHidden());
  EXPECT_TRUE(page.infoButton()->isHidden());
  QApplication::sendEvent(page.tile(13), &enter);
  EXPECT_TRUE(info->text().isEmpty()) << "the e-map tile has no information line";
  EXPECT_TRUE(info->isHidden());
  EXPECT_TRUE(page.infoButton()->isHidden()) << "and shows no icon without it";
  QApplication::sendEvent(page.tile(7), &enter);
  // 664 is 657 + 7. This line stays on show as the starting point of the lock checks below.
  EXPECT_EQ(info->text(), LoadStringFromID(664));

  // The request comes on the press, without a release, and the right button counts as well: page 6
  // is pressed with it.
  for (int id : {0, 6, 11}) QTest::mousePress(page.tile(id), id == 6 ? Qt::RightButton : Qt::LeftButton);
  ASSERT_EQ(opened.count(), 3);
  EXPECT_EQ(opened.at(0).at(0).toInt(), 0);
  EXPECT_EQ(opened.at(1).at(0).toInt(), 6);
  EXPECT_EQ(opened.at(2).at(0).toInt(), 11);

  // Locked: no page opens and no text shows; unlocked, both work again.
  page.SetBtnDisable(true);
  // Tile 7's line is still showing. If the lock let the leave through, the line would vanish; if
  // it let the enter through, tile 2's text 659 would replace 664.
  QApplication::sendEvent(page.tile(1), &leave);
  QApplication::sendEvent(page.tile(2), &enter);
  QTest::mousePress(page.tile(2), Qt::LeftButton);
  // Still the three presses made before the lock.
  EXPECT_EQ(opened.count(), 3);
  EXPECT_FALSE(info->isHidden()) << "a locked tile's leave hides nothing either";
  EXPECT_EQ(info->text(), LoadStringFromID(664));
  page.SetBtnDisable(false);
  QApplication::sendEvent(page.tile(2), &enter);
  EXPECT_EQ(info->text(), LoadStringFromID(659));
  QTest::mousePress(page.tile(2), Qt::LeftButton);
  ASSERT_EQ(opened.count(), 4);
  EXPECT_EQ(opened.at(3).at(0).toInt(), 2);
}

TEST_F(HomePageTest, FormNamesTextsAndScreenshot) {
  // Sets the real style sheet on the whole application before the page is made. The inner block
  // destroys the page before the sheet is taken away again at the end.
  QFile sheetFile(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
  ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly));
  qApp->setStyleSheet(QString::fromUtf8(sheetFile.readAll()));
  {
    QVHomepage page;
    page.resize(1920, 1080);
    page.show();
    // Sizes and positions are read below, so the window must be on screen with its layout done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.minimumWidth(), 1000);
    const QList<QLabel*> titles = page.findChildren<QLabel*>(QStringLiteral("HomepageTitleLabe"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.at(0)->text(), LoadStringFromID(817));
    EXPECT_EQ(titles.at(1)->text(), LoadStringFromID(818));
    EXPECT_EQ(titles.at(0)->palette().color(QPalette::WindowText), QColor(0x06, 0x44, 0x6a)) << "the sheet's rule";
    EXPECT_EQ(page.findChildren<QFrame*>(QStringLiteral("HomepageOperationFrame")).size(), 2);
    EXPECT_NE(page.findChild<QFrame*>(QStringLiteral("HomepageBottomFrame")), nullptr);
    EXPECT_EQ(page.infoButton()->objectName(), QStringLiteral("HomepageMenuInfo"));
    EXPECT_EQ(page.infoButton()->size(), QSize(27, 27));
    for (int id = 0; id < kHomeTileCount; ++id) EXPECT_EQ(page.tile(id)->size(), QSize(116, 116)) << id;
    EXPECT_EQ(page.tile(0)->caption()->text(), LoadStringFromID(647));
    EXPECT_EQ(page.tile(13)->caption()->text(), QStringLiteral("Emap Config"));
    EXPECT_EQ(page.palette().color(QPalette::Window), QColor(245, 247, 248));

    // Tiles sit in two rows, operation above configuration, left to right.
    EXPECT_LT(page.tile(0)->mapTo(&page, QPoint()).x(), page.tile(1)->mapTo(&page, QPoint()).x());
    EXPECT_LT(page.tile(0)->mapTo(&page, QPoint()).y(), page.tile(6)->mapTo(&page, QPoint()).y());
    // The hidden intelligent search tile leaves no gap before the e-map tile.
    EXPECT_EQ(page.tile(13)->mapTo(&page, QPoint()).x() - page.tile(11)->mapTo(&page, QPoint()).x(), 116 + 16);

    const QImage shot = page.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/home"))));
    EXPECT_TRUE(
        shot.save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/home/home_page_1920x1080.png"))));
    // Holds at a device pixel ratio of 1, since the grabbed image is measured in device pixels.
    EXPECT_EQ(shot.size(), QSize(1920, 1080));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(245, 247, 248)) << "the page's own background";
    // 58 is half the tile's width of 116, while 40 lies somewhat above its middle. A pixel still
    // in the background colour there would mean that nothing was painted.
    const QPoint tileCentre = page.tile(0)->mapTo(&page, QPoint(58, 40));
    EXPECT_NE(shot.pixelColor(tileCentre), QColor(245, 247, 248)) << "the tile's picture is drawn";
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace qvtest

// The page table of the main window: the rows of ids 0-13 (names, titles,
// icons) that the subsystems register, the makers among them, and the
// settings page that its subsystem registers.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/QVAppStartup.h"
#include "core/services/QVPageRegistry.h"
#include "settingspages/SettingsPages.h"

namespace {

// The tests fill registries of their own, so no row passes from one test to another or into the
// registry the program shares. The first compares what registerEveryPage enters with a table of
// expected values. The second follows hand-made rows from addRow through isOffered and make to
// removeRow. The third registers the settings subsystem alone and builds its page.
struct Row {
  int id;
  const char* name;
  int titleId;
  const char* icon;
};

TEST(PageRegistry, FixedRowsOfEveryId) {
  QVPageRegistry pages;
  registerEveryPage(pages);
  const Row rows[] = {
      {0, "Mainview", 132, "home/Header/MainViewTab"},
      {1, "Remote_PlayBack", 216, "home/Header/RemotePBTab"},
      {2, "Local_PlayBack", 1148, "home/Header/LocalPBTab"},
      {3, "Local_Log", 744, "home/Header/LogTab"},
      {4, "File_Management", 650, "home/Header/FileTab"},
      {5, "Face_ID", 1153, "home/Header/FaceTab"},
      {6, "Device_Management", 919, "home/Header/DeviceTab"},
      {7, "Alarm_Config", 652, "home/Header/AlarmConfigTab"},
      {8, "Cruise_Setting", 653, "home/Header/CruiseTab"},
      {9, "Account_Management", 654, "home/Header/AccountTab"},
      {10, "Local_Record", 1152, "home/Header/RecordTab"},
      {11, "System_Config", 279, "home/Header/SystemTab"},
      {12, "Intelligent_Search", 656, "home/Header/IntelligentTab"},
      {13, "Emap_Config", 0, "home/Header/MapTab"},
  };
  for (const Row& expected : rows) {
    const QVPageRow row = pages.row(expected.id);
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(row.id, expected.id);
    EXPECT_EQ(row.objectName, QString::fromLatin1(expected.name));
    EXPECT_EQ(row.titleId, expected.titleId);
    EXPECT_EQ(row.icon, QString::fromLatin1(expected.icon));
    // Id 13 is the one row with a literal title, which goes with its title id of 0; the others
    // must leave it empty.
    EXPECT_EQ(row.literalTitle, expected.id == 13 ? QStringLiteral("Emap Config") : QString());
  }
  for (int outside : {-1, 14, 100}) {
    // An id outside the table gives an empty row with id -1, so callers can test the id rather
    // than handle an error.
    EXPECT_EQ(pages.row(outside).id, -1) << outside;
    EXPECT_TRUE(pages.row(outside).objectName.isEmpty());
  }
}

TEST(PageRegistry, OnlyRegisteredIdsAreOfferedAndMade) {
  QVPageRegistry pages;
  // The range includes one id on either side of the table.
  for (int id = -1; id <= 14; ++id) EXPECT_FALSE(pages.isOffered(id)) << id;
  int made = 0;
  // Sets only what the test needs; title id and icon keep their defaults.
  const auto row = [](int id, QVPageRow::Maker maker) {
    QVPageRow page;
    page.id = id;
    page.objectName = QStringLiteral("Page%1").arg(id);
    page.maker = std::move(maker);
    return page;
  };
  pages.addRow(row(4, [&made](QWidget* parent) {
    ++made;
    return new QWidget(parent);
  }));
  pages.addRow(row(14, [](QWidget* parent) { return new QWidget(parent); }));  // outside the table
  pages.addRow(row(3, {}));                                                    // an empty maker offers nothing
  EXPECT_TRUE(pages.isOffered(4));
  EXPECT_FALSE(pages.isOffered(14));
  EXPECT_FALSE(pages.isOffered(3));
  // An id that is not offered gives null, not a blank widget.
  EXPECT_EQ(pages.make(3, nullptr), nullptr);

  // The page becomes a child of this local widget and is deleted with it.
  QWidget parent;
  QWidget* page = pages.make(4, &parent);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->parentWidget(), &parent);
  EXPECT_EQ(made, 1);
  pages.removeRow(4);
  EXPECT_FALSE(pages.isOffered(4));
  EXPECT_EQ(pages.make(4, &parent), nullptr);
  // Still one: after removeRow the old maker is not called again.
  EXPECT_EQ(made, 1);
}

TEST(PageRegistry, SettingsSubsystemRegistersItsPage) {
  QVPageRegistry pages;
  registerSettingsPages(pages);
  // One comparison checks both sides: the settings id must be offered and every other id must not.
  for (int id = 0; id < kPageCount; ++id) EXPECT_EQ(pages.isOffered(id), id == kPageSystemConfig) << id;
  QWidget parent;
  QWidget* page = pages.make(kPageSystemConfig, &parent);
  ASSERT_NE(page, nullptr);
  // The class name comes from the meta object, so the test needs no header of the widget itself.
  EXPECT_STREQ(page->metaObject()->className(), "Widget_Config");
}

}  // namespace

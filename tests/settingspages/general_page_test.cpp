// The general tab and the language list it shares with the file tab: the
// language bits with their texts and codes, the rows the edition flags and
// the login mode show, hidden boxes that still carry their values, and
// Default.
#include <QComboBox>
#include <QTest>
#include <memory>

#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settingspages/QVLanguageList.h"
#include "settingspages/SettingsPagesTestHome.h"
#include "settingspages/Widget_Config_General.h"
#include "ui_Widget_Config_General.h"

namespace qvtest {
namespace {

// Checks the language helper by itself and then the general tab that uses it. A language is one
// bit: index n stands for the value 1 << n, a mask says which bits a box offers, and the helper
// fills the box and reads back the chosen bit with its code. The page tests store values and set
// edition flags first, then call build(), since the page is constructed from that state. Controls
// hidden by a flag or by the login mode are read through the page's accessors, which is how their
// values survive a Save.
TEST(LanguageList, BitsTextsAndCodes) {
  const struct {
    int index;
    int textId;
    const char* code;
  } rows[] = {{0, 330, "ENU"}, {1, 326, "CHS"},  {2, 351, "RUS"},  {3, 333, "DEU"},  {4, 353, "UKA"},
              {5, 354, "ITA"}, {6, 334, "ELL"},  {7, 339, "PLK"},  {8, 332, "FRA"},  {9, 341, "ESN"},
              {10, 339, "ENU"}, {11, 355, "KOR"}, {12, 350, "TUR"}, {13, 356, "PTB"}, {14, 340, "PTG"},
              {15, 349, "HOL"}, {16, 327, "CHT"}, {17, 338, "JPN"}, {18, 345, "BRG"}, {19, 336, "HUN"},
              {20, 0, "ENU"},  {31, 0, "ENU"}};
  // Index 1 becomes the bit value 2 and yields CHS. Indexes 20 and 31 have text id 0, which gives
  // an empty name, and fall back to ENU.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(QVLanguageList::textId(row.index), row.textId);
    // The unsigned 1u keeps the shift well defined up to index 31.
    EXPECT_EQ(QVLanguageList::code(1u << row.index), QString::fromLatin1(row.code));
    EXPECT_EQ(Widget_Config_General::InitLanguage(row.index).isEmpty(), row.textId == 0);
  }
  EXPECT_EQ(QVLanguageList::code(0), QStringLiteral("ENU"));
  EXPECT_EQ(QVLanguageList::code(3), QStringLiteral("ENU")) << "two bits are no language";
}

TEST(LanguageList, FillSelectAndRead) {
  // Mask 0x406 holds bits 1, 2 and 10, so it makes three entries and 1024 is the last. Mask 0x6
  // does not offer the current language 1, so the first entry, 2, is chosen. Mask 0 leaves the box
  // empty, and reading it gives 0 with ENU.
  const struct {
    unsigned mask;
    unsigned current;
    int entries;
    unsigned chosen;
    const char* code;
  } cases[] = {{1, 1, 1, 1, "ENU"},          {0, 1, 0, 0, "ENU"},          {0x6, 1, 2, 2, "CHS"},
               {0x406, 1024, 3, 1024, "ENU"}, {0x80004, 0x80000, 2, 0x80000, "HUN"}, {0xFFFFFFFF, 1u << 31, 32, 1u << 31, "ENU"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask);
    QComboBox box;
    QVLanguageList::fill(&box, c.mask, c.current);
    EXPECT_EQ(box.count(), c.entries);
    // Starts with a value no language has, so the test notices if language() leaves the code
    // untouched for an empty box.
    QString code = QStringLiteral("none");
    EXPECT_EQ(QVLanguageList::language(&box, code), c.chosen);
    EXPECT_EQ(code, QString::fromLatin1(c.code));
    // An empty box has the current index -1, so there is no position to compare.
    if (c.entries) {
      EXPECT_EQ(QVLanguageList::position(c.mask, c.chosen), box.currentIndex());
    }
  }
  // The miss gives the same 0 as a match on the first entry, so a caller cannot tell the two apart
  // by the result.
  EXPECT_EQ(QVLanguageList::position(0x6, 8), 0) << "a bit outside the mask";
}

class GeneralPage : public SettingsPagesTest {
 protected:
  // The page is never shown here. Checks on rows therefore use isHidden(), which reports a child's
  // own hidden state, and not isVisible(), which would also need a visible parent.
  void build(int loginType) {
    QVSessionState::setLoginType(loginType);
    page = std::make_unique<Widget_Config_General>();
    ui = page->form();
  }
  std::unique_ptr<Widget_Config_General> page;
  Ui::Widget_Config_General* ui = nullptr;
};

// A row must be visible exactly when the flag's state equals shownWhenSet. The status option is
// the reverse of the others: with its flag clear, false == false, so it is shown.
TEST_F(GeneralPage, EditionFlagsAndModeShowTheirRows) {
  const struct {
    QVEditionFlag flag;
    const char* box;
    bool shownWhenSet;
  } rows[] = {{QVEditionFlag::hideLiveViewStatusOption, "statuecheckBox", false},
              {QVEditionFlag::showAutoConnectOption, "autoLivecheckBox", true},
              {QVEditionFlag::showAutoSwitchOption, "streamcheckBox", true},
              {QVEditionFlag::showSubstreamOption, "substreamCheckBox", true},
              {QVEditionFlag::showDefaultStreamChoice, "m_pRadioBtnMain", true}};
  for (const auto& row : rows) {
    for (bool set : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.box << (set ? " set" : " clear"));
      QVAppSettings::instance()->setEdition(row.flag, set);
      build(0);
      EXPECT_EQ(!page->findChild<QWidget*>(QString::fromLatin1(row.box))->isHidden(), set == row.shownWhenSet);
      EXPECT_TRUE(ui->mAutoOpensound->isHidden()) << "hidden in every edition";
      // Clears the flag again so that the next row is tested with no other flag set.
      QVAppSettings::instance()->setEdition(row.flag, false);
    }
  }

  build(1);
  // The casts give the braced list one element type; with mixed widget classes the loop would not
  // compile.
  for (QWidget* row : {static_cast<QWidget*>(ui->viewlabel_2), static_cast<QWidget*>(ui->logKTimecomboBox),
                       static_cast<QWidget*>(ui->logincheckBox), static_cast<QWidget*>(ui->statuecheckBox)})
    EXPECT_TRUE(row->isHidden()) << row->objectName().toStdString();
  EXPECT_EQ(ui->logKTimecomboBox->count(), 3);
  EXPECT_EQ(ui->logKTimecomboBox->itemText(0), text(161));
  EXPECT_EQ(ui->logKTimecomboBox->itemText(1), text(101));
  EXPECT_EQ(ui->logKTimecomboBox->itemText(2), text(160));
}

TEST_F(GeneralPage, HiddenControlsCarryTheirValuesUntilDefault) {
  // Three values are chosen to miss: index 7 is beyond the three log entries, language 1 is not in
  // mask 0x6, and stream 0 is stored while its choice is hidden.
  store({{"gen/autolive", true}, {"gen/autoswitch", false}, {"gen/substream", true}, {"gen/liveDefaultStream", 0},
         {"gen/autoopensound", true}, {"gen/logkeepingtime", 7}, {"function-customize/LanguageMask", 0x6},
         {"function-customize/LanguageCurrent", 1}, {"function-customize/LanguageDefault", 4}});
  build(0);
  EXPECT_TRUE(page->autoLiveStatus()) << "hidden without its flag, still the stored value";
  EXPECT_FALSE(page->autoSwitchStream());
  EXPECT_TRUE(page->substream());
  EXPECT_TRUE(page->enableAutoOpensound());
  EXPECT_FALSE(ui->m_pRadioBtnMain->isChecked());
  EXPECT_FALSE(ui->m_pRadioBtnSub->isChecked());
  EXPECT_EQ(page->liveDefaultStream(), 1) << "no choice shown: the sub stream";
  EXPECT_EQ(page->LogKTime(), 0) << "a stored index outside the list";
  QString code;
  EXPECT_EQ(page->language(code), 2u) << "the current language is not offered: the first entry";
  EXPECT_TRUE(ui->languagecomboBox->toolTip().isEmpty()) << "the first selection sets no tooltip";
  // Mask 0x6 offers 2 and then 4, so index 1 is the value 4, language index 2, whose text id is
  // 351.
  ui->languagecomboBox->setCurrentIndex(1);
  EXPECT_EQ(ui->languagecomboBox->toolTip(), text(351));

  // Default selects the stored LanguageDefault, 4, and not the first entry of the list.
  page->setDefault();
  EXPECT_FALSE(page->autoLiveStatus());
  EXPECT_TRUE(page->autoSwitchStream());
  EXPECT_TRUE(page->substream()) << "Default keeps the substream box";
  EXPECT_FALSE(page->enableAutoOpensound());
  EXPECT_TRUE(page->liveViewStatus());
  EXPECT_EQ(page->liveDefaultStream(), 1);
  EXPECT_EQ(page->language(code), 4u);
  EXPECT_EQ(code, QStringLiteral("RUS"));

  // The flag takes effect in a newly built page, hence the second build() before Default is tried
  // again.
  QVAppSettings::instance()->setEdition(QVEditionFlag::hideLiveViewStatusOption, true);
  build(0);
  page->setDefault();
  EXPECT_FALSE(page->liveViewStatus()) << "unchecked when the edition hides it";
}

}  // namespace
}  // namespace qvtest

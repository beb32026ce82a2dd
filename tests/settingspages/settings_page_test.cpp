// The settings page: Save writes every value of both tabs in one pass, in
// both login modes; Default only fills the controls; nothing reaches the
// settings file while the operator edits; the low-disk-space guard; the GPU
// count; the account's automatic login; a settings file that cannot be
// written.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "core/accounts/QVUser.h"
#include "core/services/qvGpuDec.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settingspages/SettingsPagesTestHome.h"
#include "settingspages/Widget_Config.h"
#include "settingspages/Widget_Config_File.h"
#include "settingspages/Widget_Config_General.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/SqliteShell.h"
#include "ui_Widget_Config.h"
#include "ui_Widget_Config_File.h"
#include "ui_Widget_Config_General.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

using Keys = QMap<QString, QString>;

// Values an earlier run stored, none of them a default.
const QMap<QString, QVariant> kStored = {
    {"function-customize/LanguageMask", 7u},  {"function-customize/LanguageCurrent", 2u},
    {"function-customize/LanguageDefault", 4u}, {"gen/logkeepingtime", 2},
    {"gen/autoopensound", true},              {"gen/liveviewstatus", false},
    {"gen/autolive", true},                   {"gen/autoswitch", false},
    {"gen/substream", true},                  {"gen/liveDefaultStream", 0},
    {"file/RecordType", 0},                   {"file/MaxSize", 3},
    {"file/CaptureType", 1},                  {"file/DiskFree", 900},
    {"file/IsSetDiskFree", false},            {"file/video", "/srv/rec/video"},
    {"file/picture", "/srv/rec/picture"},     {"file-device/video", "/srv/dev/video"},
    {"file-device/picture", "/srv/dev/picture"}, {"sound/alarminput", "/srv/snd/in.wav"},
    {"sound/videoexception", "/srv/snd/vx.wav"}, {"sound/motiondetection", "/srv/snd/md.wav"},
};

// The file after kStored, the keys given and nothing else.
Keys storedWith(const Keys& changes) {
  Keys keys;
  // Values are turned into the text the file holds, so true becomes "true" and 7u becomes "7".
  for (auto it = kStored.begin(); it != kStored.end(); ++it) keys.insert(it.key(), it.value().toString());
  // Inserting an existing key replaces its value, so a change wins over kStored; a new key such as
  // file/report is added.
  for (auto it = changes.begin(); it != changes.end(); ++it) keys.insert(it.key(), it.value());
  return keys;
}

// Drives the complete page through its own buttons. build() sets the login type, constructs the
// page and fetches both tabs' forms; the general form exists in device-login mode too, although
// its tab is not offered there. The form pointers belong to the page and change with each build().
class SettingsPage : public SettingsPagesTest {
 protected:
  void build(int loginType) {
    QVSessionState::setLoginType(loginType);
    page = std::make_unique<Widget_Config>();
    page->show();
    general = page->generalPage()->form();
    file = page->filePage()->form();
  }
  void save() { QTest::mouseClick(page->form()->configsaveButton, Qt::LeftButton); }
  void pressDefault() { QTest::mouseClick(page->form()->configdefaultButton, Qt::LeftButton); }

  std::unique_ptr<Widget_Config> page;
  Ui::Widget_Config_General* general = nullptr;
  Ui::Widget_Config_File* file = nullptr;
};

TEST_F(SettingsPage, AccountModeSaveWritesBothTabsInOnePass) {
  store(kStored);
  // Must precede build(): without the flag the stream choice is hidden and its buttons are left
  // unchecked.
  QVAppSettings::instance()->setEdition(QVEditionFlag::showDefaultStreamChoice, true);
  build(0);
  ASSERT_EQ(page->form()->tabWidget->count(), 2);
  EXPECT_EQ(page->form()->tabWidget->tabText(0), text(100));
  EXPECT_EQ(page->form()->tabWidget->tabText(1), text(86));
  syncFile();
  EXPECT_EQ(fileKeys(), storedWith({{"file/CaptureType", "2"}})) << "building stores only the PNG capture type";

  general->languagecomboBox->setCurrentIndex(2);  // mask 7 offers 1, 2 and 4
  general->logKTimecomboBox->setCurrentIndex(1);
  general->m_pRadioBtnSub->setChecked(true);
  general->statuecheckBox->setChecked(true);
  file->RecordTypeCombox->setCurrentIndex(2);
  file->RecordSizeCombox->setCurrentIndex(1);
  file->m_DiskFreecheckBox->setChecked(true);
  file->m_DiskFreelineEdit->setText(QStringLiteral("750"));
  save();
  syncFile();

  // The whole file is compared, so a key written by mistake fails the test just as a missing one
  // does. The device folders are absent from the changes because account mode must leave them
  // alone.
  EXPECT_EQ(fileKeys(), storedWith({{"function-customize/LanguageCurrent", "4"},
                                    {"gen/logkeepingtime", "1"},
                                    {"gen/liveDefaultStream", "1"},
                                    {"gen/liveviewstatus", "true"},
                                    {"file/RecordType", "2"},
                                    {"file/MaxSize", "1"},
                                    {"file/IsSetDiskFree", "true"},
                                    {"file/DiskFree", "750"},
                                    {"file/CaptureType", "2"},
                                    {"file/report", ""}}));
  // The language code in memory follows the saved language: value 4 is RUS.
  EXPECT_EQ(QVAppSettings::instance()->m_languageCode, QStringLiteral("RUS"));
  EXPECT_EQ(lastNoticeText(), text(228));
}

TEST_F(SettingsPage, DeviceLoginSaveWritesTheDeviceFoldersAndNoGeneralKey) {
  store(kStored);
  build(1);
  ASSERT_EQ(page->form()->tabWidget->count(), 1);
  EXPECT_EQ(page->form()->tabWidget->widget(0), page->filePage());
  syncFile();
  EXPECT_EQ(fileKeys(), storedWith({})) << "device-login mode writes nothing when built";
  EXPECT_EQ(page->filePage()->videoPath(), QStringLiteral("/srv/dev/video"));
  EXPECT_EQ(page->filePage()->picturePath(), QStringLiteral("/srv/dev/picture"));

  // Mask 7 offers 1, 2 and 4, so index 0 is language 1, whose code is ENU.
  file->languagecomboBox->setCurrentIndex(0);
  file->CaptureTypeComboBox->setCurrentIndex(2);
  file->RecordTypeCombox->setCurrentIndex(1);
  save();
  syncFile();

  // The folders shown here are the device ones. They were not edited, so saving them leaves the
  // file as it was, and the account folders must not take their values.
  EXPECT_EQ(fileKeys(), storedWith({{"function-customize/LanguageCurrent", "1"},
                                    {"file/CaptureType", "2"},
                                    {"file/RecordType", "1"},
                                    {"file/report", ""}}))
      << "the general keys and the account folders keep their values";
  EXPECT_EQ(QVAppSettings::instance()->m_languageCode, QStringLiteral("ENU"));
  EXPECT_EQ(lastNoticeText(), text(228));
}

// Default fills the controls of the tab shown; only Save writes them.
TEST_F(SettingsPage, DefaultFillsTheControlsAndSaveStoresThem) {
  struct Case {
    int loginType;
    int tab;
    Keys changes;
  };
  // The changes are what Default followed by Save adds to kStored. Default on the general tab does
  // not touch the file tab, so the unsaved folder is still selected there and gets stored. On the
  // file tab it is dropped and the level becomes 600. The default capture type also differs: 2 in
  // account mode, 0 in device-login mode.
  const Case cases[] = {
      {0, 0,
       {{"function-customize/LanguageCurrent", "4"}, {"gen/logkeepingtime", "0"}, {"gen/autoopensound", "false"},
        {"gen/liveviewstatus", "true"}, {"gen/autolive", "false"}, {"gen/autoswitch", "true"},
        {"gen/liveDefaultStream", "1"}, {"file/CaptureType", "2"}, {"file/report", ""},
        {"file/video", "/tmp/unsaved"}}},
      {0, 1,
       {{"file/DiskFree", "600"}, {"file/IsSetDiskFree", "true"}, {"file/RecordType", "1"}, {"file/MaxSize", "0"},
        {"file/CaptureType", "2"}, {"file/report", ""}}},
      {1, 0,
       {{"function-customize/LanguageCurrent", "4"}, {"file/DiskFree", "600"}, {"file/IsSetDiskFree", "true"},
        {"file/RecordType", "1"}, {"file/MaxSize", "0"}, {"file/CaptureType", "0"}, {"file/report", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "login type " << c.loginType << ", tab " << c.tab);
    // Removing the empty key clears the whole store, so nothing saved by the previous case
    // remains.
    QVAppSettingItemBase::settings()->remove(QString());
    store(kStored);
    QVAppSettings::instance()->setEdition(QVEditionFlag::showDefaultStreamChoice, true);
    build(c.loginType);
    page->form()->tabWidget->setCurrentIndex(c.tab);
    // An unsaved folder choice, which Default drops.
    file->configfilevideoBox->insertItem(0, QStringLiteral("/tmp/unsaved"));
    // The inserted entry sits before the stored folder, and selecting it makes it the page's
    // current choice.
    file->configfilevideoBox->setCurrentIndex(0);
    syncFile();
    // Taken after build(), because account mode already stores the capture type while building; an
    // earlier snapshot would blame Default for that change.
    const Keys before = fileKeys();

    pressDefault();
    syncFile();
    EXPECT_EQ(fileKeys(), before) << "Default writes nothing";
    // These hold when the file tab was the one shown; in the first case the file tab keeps its
    // edits.
    if (c.tab == 1 || c.loginType == 1) {
      EXPECT_EQ(file->configfilevideoBox->count(), 1);
      EXPECT_EQ(file->m_DiskFreelineEdit->text(), QStringLiteral("600"));
      EXPECT_TRUE(file->m_DiskFreelineEdit->isEnabled());
    }

    save();
    syncFile();
    EXPECT_EQ(fileKeys(), storedWith(c.changes));
  }
}

TEST_F(SettingsPage, NothingIsWrittenWhileTheOperatorEdits) {
  QTemporaryDir folders;
  ASSERT_TRUE(QDir(folders.path()).mkpath(QStringLiteral("chosen")));
  const QString chosen = folders.path() + QStringLiteral("/chosen");
  for (int loginType : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "login type " << loginType);
    QVAppSettingItemBase::settings()->remove(QString());
    store(kStored);
    build(loginType);
    // Brings the constructor's own write to disk first, so the snapshot below already contains it.
    syncFile();
    QFile ini(iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Compares raw bytes, which also catches a rewrite that leaves the keys equal but changes the
    // file.
    const QByteArray before = ini.readAll();
    ini.close();

    ModalAnswers answers;
    // The answer must be ready before the click on the folder box, since the click waits for the
    // dialog to close.
    answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
      qobject_cast<QFileDialog*>(dialog)->selectFile(chosen);
      dialog->accept();
    });
    QTest::mouseClick(file->configfilepictureBox, Qt::LeftButton);
    EXPECT_EQ(page->filePage()->picturePath(), chosen);
    QTest::mouseClick(file->m_DiskFreecheckBox, Qt::LeftButton);
    // Selecting the text makes the typed digits replace the stored 900 instead of being added to
    // it.
    file->m_DiskFreelineEdit->selectAll();
    QTest::keyClicks(file->m_DiskFreelineEdit, QStringLiteral("1200"));
    file->RecordSizeCombox->setCurrentIndex(2);
    file->languagecomboBox->setCurrentIndex(1);
    QTest::mouseClick(general->statuecheckBox, Qt::LeftButton);
    general->logKTimecomboBox->setCurrentIndex(0);
    // The last tab is the file tab in both modes, so Default resets the very controls that were
    // just edited.
    page->form()->tabWidget->setCurrentIndex(page->form()->tabWidget->count() - 1);
    pressDefault();
    // Anything the edits queued runs before the sync; a late write would otherwise slip past the
    // comparison.
    QCoreApplication::processEvents();
    syncFile();

    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
    ini.close();
  }
}

// The guard refuses a level below 500 MiB: the field is reset and pointed
// at, and nothing is written; the next Save goes through.
TEST_F(SettingsPage, DiskFreeGuardStopsTheSaveOnce) {
  const struct {
    const char* typed;
    // The guard applies although kStored has the alarm switched off. 99999999999 is above the
    // 32-bit limit of 2147483647 and is refused like text, while 500 itself is accepted.
    bool refused;
  } cases[] = {{"abc", true}, {"", true}, {"499", true}, {"-600", true}, {"500", false}, {"99999999999", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QVAppSettingItemBase::settings()->remove(QString());
    store(kStored);
    build(0);
    page->show();
    syncFile();
    const Keys before = fileKeys();
    file->m_DiskFreelineEdit->setText(QString::fromLatin1(c.typed));
    // Setting the text may already have raised a tooltip; it is dismissed so that the one checked
    // later comes from Save.
    QToolTip::hideText();
    save();
    syncFile();
    if (!c.refused) {
      EXPECT_EQ(fileKeys().value("file/DiskFree"), QStringLiteral("500"));
      continue;
    }
    EXPECT_EQ(fileKeys(), before) << "nothing written";
    EXPECT_EQ(file->m_DiskFreelineEdit->text(), QStringLiteral("500"));
    EXPECT_EQ(QToolTip::text(), text(317));
    // The refusal put 500 into the field, so pressing Save again with no further edit passes the
    // guard.
    save();
    syncFile();
    EXPECT_EQ(fileKeys().value("file/DiskFree"), QStringLiteral("500")) << "the second Save goes through";
  }
}

// Device-login mode hides the disk-free row, so a stored level below 500
// cannot be mended there: Save takes 500 at once instead of refusing silently.
TEST_F(SettingsPage, DeviceLoginTakesTheLowestLevelForAHiddenField) {
  // Works on a copy, because kStored is shared by the other tests; the insert replaces its 900
  // with 300.
  QMap<QString, QVariant> values = kStored;
  values.insert("file/DiskFree", 300);
  store(values);
  build(1);
  EXPECT_FALSE(page->filePage()->isDiskFreeRowShown());
  // One press is enough here. In account mode a level below 500 would make the first Save stop at
  // the guard.
  save();
  syncFile();
  EXPECT_EQ(fileKeys().value("file/DiskFree"), QStringLiteral("500"));
  EXPECT_EQ(fileKeys().value("file-device/video"), QStringLiteral("/srv/dev/video"));
  EXPECT_EQ(lastNoticeText(), text(228));
}

TEST_F(SettingsPage, GpuCountIsStoredOnlyWhenSupportedAndChanged) {
  // Not supported: the row stays hidden and the key is never written.
  store({{"gen/gpunumber", 3}});
  build(0);
  EXPECT_TRUE(general->spinBox_GPUNumber->isHidden());
  save();
  syncFile();
  // The stored 3 survives, which shows that Save skipped the key and did not overwrite it with the
  // hidden box's value.
  EXPECT_EQ(fileKeys().value("gen/gpunumber"), QStringLiteral("3"));
  EXPECT_EQ(lastNoticeText(), text(228));

  // Support is switched on before build(), which decides whether the row is shown.
  qvGpuDec::setSupportGpuDec(true);
  build(0);
  EXPECT_FALSE(general->spinBox_GPUNumber->isHidden());
  EXPECT_EQ(general->spinBox_GPUNumber->value(), 3);
  EXPECT_EQ(general->spinBox_GPUNumber->maximum(), 32);
  save();
  EXPECT_EQ(lastNoticeText(), text(228)) << "an unchanged count asks for no restart";
  general->spinBox_GPUNumber->setValue(8);
  save();
  syncFile();
  EXPECT_EQ(fileKeys().value("gen/gpunumber"), QStringLiteral("8"));
  // A changed count joins the restart text to the usual saved text in a single notice.
  EXPECT_EQ(lastNoticeText(), text(228) + text(989));

  build(1);  // device login: no GPU row, no key
  // The box is set on a page whose tab is not offered, so Save must go by the login mode and not
  // by a difference in the value.
  page->generalPage()->form()->spinBox_GPUNumber->setValue(12);
  save();
  syncFile();
  EXPECT_EQ(fileKeys().value("gen/gpunumber"), QStringLiteral("8"));
}

TEST_F(SettingsPage, AutoLoginIsStoredOnTheCurrentAccount) {
  build(0);
  EXPECT_FALSE(general->logincheckBox->isChecked()) << "no current user";
  save();
  syncFile();
  EXPECT_TRUE(fileKeys().contains("gen/autoswitch")) << "the rest is written without a user";

  // The fixture owns the user, so the test must not delete it.
  QVUser* user = addCurrentUser(QStringLiteral("operator1"), false);
  // Reads the row from the database file itself, so the check does not rely on what the user
  // object in memory says.
  const QString sql = QStringLiteral("SELECT AutoLogin FROM TUser WHERE ID = %1").arg(user->ID);
  build(0);
  EXPECT_FALSE(general->logincheckBox->isChecked());
  QTest::mouseClick(general->logincheckBox, Qt::LeftButton);
  EXPECT_EQ(sqlite3Value(dbPath(), sql), QStringLiteral("0")) << "ticking writes nothing";
  save();
  EXPECT_EQ(sqlite3Value(dbPath(), sql), QStringLiteral("1"));
  // The object in memory must change together with the row; the next build() ticks the box for
  // this account.
  EXPECT_TRUE(user->AutoLogin);
  EXPECT_FALSE(fileKeys().contains("gen/autologin")) << "kept per account, not in the settings file";

  build(0);
  EXPECT_TRUE(general->logincheckBox->isChecked());
  build(1);  // device login leaves the account alone
  // Sets the opposite of the stored value, so a Save that wrongly reached the account would turn
  // the 1 into 0.
  page->generalPage()->setAutologin(false);
  save();
  EXPECT_EQ(sqlite3Value(dbPath(), sql), QStringLiteral("1"));
}

// A settings file that cannot be written is told as a failure, not as saved.
TEST_F(SettingsPage, AFileThatCannotBeWrittenIsReported) {
  store(kStored);
  build(0);
  const QString moved = iniPath() + QStringLiteral(".moved");
  // A leftover from an interrupted run has to go first, because QFile::rename() does not overwrite
  // an existing file.
  QFile::remove(moved);
  ASSERT_TRUE(QFile::rename(iniPath(), moved));
  // While a folder holds the file's name, the settings cannot be written to that path, whatever
  // rights the test runs with.
  ASSERT_TRUE(QDir().mkdir(iniPath()));  // a folder where the file should be
  save();
  EXPECT_EQ(lastNoticeText(), text(4401));
  // rmdir() removes an empty folder only, so this also fails if the attempt left something inside.
  ASSERT_TRUE(QDir().rmdir(iniPath()));
  ASSERT_TRUE(QFile::rename(moved, iniPath()));
  save();
  EXPECT_EQ(lastNoticeText(), text(228));
  // Read without syncFile(), so Save itself must have brought the values to disk.
  EXPECT_EQ(fileKeys().value("file/video"), QStringLiteral("/srv/rec/video"));
}

}  // namespace
}  // namespace qvtest

// The file tab: its lists by edition, login mode and device, the rows each
// mode shows, the low-disk-space box and field, the folder and sound
// choosers and the sound preview.
#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLineEdit>
#include <QFileDialog>
#include <QSound>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settingspages/SettingsPagesTestHome.h"
#include "settingspages/Widget_Config_File.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "ui_Widget_Config_File.h"

namespace qvtest {
namespace {

// Builds the file tab on its own, without the surrounding settings page, and checks its controls
// and accessors against the settings file. A test stores values, sets the edition flag and the
// device if it needs them, and then calls build(), which sets the login type and constructs the
// page from that state. The device object comes from the service locator, while the fixture owns
// the parameter wrap it points to, so the two must be detached in order. Folder and tooltip tests
// send real clicks and keys, with dialogs answered by a prepared callback.
enum class Device { None, Wireless, Camera, Recorder };

class FilePage : public SettingsPagesTest {
 protected:
  // The page goes first, while the device and its wrap still exist. The device's raw pointer is
  // cleared before the wrap is freed, since the device is not owned here and would otherwise keep
  // a dangling pointer.
  void TearDown() override {
    page.reset();
    if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) device->m_paramWrap = nullptr;
    wrap.reset();
    SettingsPagesTest::TearDown();
  }

  // The logged-in device of device-login mode, as its information described it.
  void setDevice(Device kind) {
    // A failed ASSERT in a helper returns from the helper alone, so the calling test would still
    // go on to build its page.
    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    ASSERT_NE(device, nullptr);
    device->m_paramWrap = nullptr;
    wrap.reset();
    // With None the device stays in place but has a null m_paramWrap, which is the state the page
    // must cope with in the last case of the type table.
    if (kind == Device::None) return;
    wrap = std::make_unique<QVDevParamWrap>();
    // Wireless and Recorder both pass 1 to init() and differ in LowType; Camera passes 4 and
    // shares LowType 0 with Recorder.
    QJsonObject info{{"ChannelNum", 1}, {"LowType", kind == Device::Wireless ? 0x2000001 : 0}};
    wrap->init(kind == Device::Camera ? 4 : 1, info, 0);
    device->m_paramWrap = wrap.get();
  }

  // The login type must be set before the constructor runs. A second build() in one test replaces
  // the page, so ui is fetched again; a control pointer kept from the earlier page would dangle.
  void build(int loginType) {
    QVSessionState::setLoginType(loginType);
    page = std::make_unique<Widget_Config_File>();
    page->show();
    ui = page->form();
  }

  // Joins text and item data, so an entry AVI with data 1 becomes "AVI=1" and one comparison
  // covers order, text and data.
  QStringList entries(const QComboBox* box) const {
    QStringList list;
    for (int n = 0; n < box->count(); ++n) list << QStringLiteral("%1=%2").arg(box->itemText(n)).arg(box->itemData(n).toInt());
    return list;
  }

  std::unique_ptr<QVDevParamWrap> wrap;
  std::unique_ptr<Widget_Config_File> page;
  // Belongs to the page and is valid until the next build() or TearDown().
  Ui::Widget_Config_File* ui = nullptr;
};

// In the lf edition the list depends on login mode and device: account mode has no entries, and a
// wireless device loses AVI, so Default falls to mp4 (2) instead of AVI (1). The video exception
// row disappears for the wireless device and the camera, but stays for the recorder and for a
// device without a wrap.
TEST_F(FilePage, RecordTypesFollowEditionModeAndDevice) {
  const struct {
    bool lfEdition;
    int loginType;
    Device device;
    QStringList types;
    bool videoExceptionRow;
    int defaultType;  // the item data Default selects; 0 for none
  } cases[] = {
      {false, 0, Device::None, {"rf=0", "AVI=1", "mp4=2"}, true, 1},
      {false, 1, Device::Wireless, {"rf=0", "AVI=1", "mp4=2"}, true, 1},
      {true, 0, Device::None, {}, true, 0},
      {true, 1, Device::Wireless, {"LF=0", "mp4=2"}, false, 2},
      {true, 1, Device::Camera, {"LF=0", "AVI=1", "mp4=2"}, false, 1},
      {true, 1, Device::Recorder, {"LF=0", "AVI=1", "mp4=2"}, true, 1},
      {true, 1, Device::None, {"LF=0", "AVI=1", "mp4=2"}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lf " << c.lfEdition << ", login " << c.loginType << ", device "
                                    << int(c.device));
    // Flag, stored type and device are in place before build(), because the list is checked
    // straight after it with no refresh between.
    QVAppSettings::instance()->setEdition(QVEditionFlag::lfRecordEdition, c.lfEdition);
    store({{"file/RecordType", 2}});
    setDevice(c.device);
    build(c.loginType);
    EXPECT_EQ(entries(ui->RecordTypeCombox), c.types);
    // The stored 2 is mp4, an entry of every non-empty list here. An empty list has no item data
    // to read, and the accessor then gives 0.
    EXPECT_EQ(page->RecordType(), c.types.isEmpty() ? 0 : 2) << "the stored type is selected";
    EXPECT_EQ(!ui->configsoundvideo->isHidden(), c.videoExceptionRow);
    EXPECT_EQ(!ui->hornButton_Video->isHidden(), c.videoExceptionRow);
    EXPECT_EQ(!ui->m_pLabVideo->isHidden(), c.videoExceptionRow);
    page->setDefault();
    EXPECT_EQ(page->RecordType(), c.defaultType);
  }
}

TEST_F(FilePage, EachModeShowsItsRows) {
  // Starts from 0 so that the 2 found after build(0) can come from nowhere but the constructor.
  store({{"file/CaptureType", 0}});
  build(0);
  EXPECT_TRUE(ui->LanguageLab->isHidden());
  EXPECT_TRUE(ui->languagecomboBox->isHidden());
  EXPECT_TRUE(ui->CaptureType->isHidden());
  EXPECT_TRUE(ui->CaptureTypeComboBox->isHidden());
  EXPECT_FALSE(ui->m_DiskFrame->isHidden());
  syncFile();
  EXPECT_EQ(fileKeys().value("file/CaptureType"), QStringLiteral("2")) << "stored when built in account mode";
  EXPECT_EQ(page->CaptureType(), 2);

  // The account-mode build above left 2 in the file, so the capture type is stored anew. Sizes run
  // from 0 to 3 and types from 0 to 2, so 7 and 9 match no entry: the boxes stay unselected and
  // the accessors answer 0.
  store({{"file/CaptureType", 1}, {"file/MaxSize", 7}, {"file/RecordType", 9}});
  build(1);
  EXPECT_FALSE(ui->languagecomboBox->isHidden());
  EXPECT_FALSE(ui->CaptureTypeComboBox->isHidden());
  EXPECT_TRUE(ui->m_DiskFrame->isHidden());
  EXPECT_EQ(entries(ui->CaptureTypeComboBox), (QStringList{"JPG=0", "BMP=1", "PNG=2"}));
  EXPECT_EQ(page->CaptureType(), 1);
  syncFile();
  EXPECT_EQ(fileKeys().value("file/CaptureType"), QStringLiteral("1")) << "device-login mode stores nothing";
  EXPECT_EQ(ui->RecordSizeCombox->currentIndex(), -1) << "a stored size without an entry";
  EXPECT_EQ(page->RecordSize(), 0);
  EXPECT_EQ(ui->RecordTypeCombox->currentIndex(), -1);
  EXPECT_EQ(page->RecordType(), 0);

  EXPECT_EQ(entries(ui->RecordSizeCombox), (QStringList{"1G=0", "2G=1", "3G=2", "4G=3"}));
  ui->RecordSizeCombox->setCurrentIndex(3);
  EXPECT_EQ(page->RecordSize(), 3);
  // Item data 3 is the 4G entry, and the locator turns the stored 3 into 4 x 1024 = 4096.
  store({{"file/MaxSize", page->RecordSize()}});
  EXPECT_EQ(Model_ServiceLocator::getVideoMaxSize(), 4096);

  for (QPushButton* horn : {ui->hornButton_Alarm, ui->hornButton_Video, ui->hornButton_Motion}) {
    // The three buttons share one object name, so code must reach them through the form's pointers
    // and not by findChild().
    EXPECT_EQ(horn->objectName(), QStringLiteral("tablebtn"));
    EXPECT_EQ(horn->iconSize(), QSize(18, 18));
    EXPECT_FALSE(horn->icon().isNull());
  }
}

TEST_F(FilePage, TheDiskFreeBoxAndField) {
  // A stored 300 is shown as it is. Unticking the box raises it to 500 and disables the field;
  // ticking again enables the field but does not bring 300 back.
  store({{"file/IsSetDiskFree", true}, {"file/DiskFree", 300}});
  build(0);
  EXPECT_TRUE(ui->m_DiskFreelineEdit->isEnabled());
  EXPECT_EQ(ui->m_DiskFreelineEdit->text(), QStringLiteral("300"));
  QTest::mouseClick(ui->m_DiskFreecheckBox, Qt::LeftButton);
  EXPECT_FALSE(ui->m_DiskFreelineEdit->isEnabled());
  EXPECT_EQ(ui->m_DiskFreelineEdit->text(), QStringLiteral("500"));
  EXPECT_FALSE(page->isSetDiskFreeAlarm());
  QTest::mouseClick(ui->m_DiskFreecheckBox, Qt::LeftButton);
  EXPECT_TRUE(ui->m_DiskFreelineEdit->isEnabled());
  EXPECT_EQ(ui->m_DiskFreelineEdit->text(), QStringLiteral("500"));

  ui->m_DiskFreelineEdit->setText(QStringLiteral("800"));
  QTest::mouseClick(ui->m_DiskFreecheckBox, Qt::LeftButton);
  EXPECT_EQ(ui->m_DiskFreelineEdit->text(), QStringLiteral("800")) << "a level of 500 or more stays";

  store({{"file/IsSetDiskFree", false}, {"file/DiskFree", 650}});
  build(0);
  EXPECT_FALSE(ui->m_DiskFreelineEdit->isEnabled()) << "disabled while the alarm is off";
  EXPECT_EQ(page->diskFreeAlarm(), 650);
}

// Text 97 answers input that is not a number, and text 317 a number below 500. The field refuses
// no key; it just points at the problem.
TEST_F(FilePage, TypingPointsAtALevelItRefuses) {
  build(0);
  const struct {
    const char* typed;
    int tip;  // 0: no tooltip
  } cases[] = {{"12a", 97}, {"450", 317}, {"800", 0}, {"x", 97}, {"500", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The cases share one field, so without clear() the second would read "12a450" instead of
    // "450".
    ui->m_DiskFreelineEdit->clear();
    QToolTip::hideText();
    QTest::keyClicks(ui->m_DiskFreelineEdit, QString::fromLatin1(c.typed));
    EXPECT_EQ(ui->m_DiskFreelineEdit->text(), QString::fromLatin1(c.typed)) << "the field keeps what was typed";
    if (c.tip) {
      EXPECT_EQ(QToolTip::text(), text(c.tip));
    } else {
      // Typing 800 passes through 8 and 80, both below 500, so a tooltip may have been up. Qt
      // takes tooltips down after a short delay, hence the wait.
      EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
    }
  }
  // A tooltip shown before goes when the level is right.
  QTest::keyClicks(ui->m_DiskFreelineEdit, QStringLiteral("a"));
  // The last case left 500 in the field, so the extra key makes "500a" and Backspace brings back
  // the valid 500.
  EXPECT_TRUE(QToolTip::isVisible());
  QTest::keyClick(ui->m_DiskFreelineEdit, Qt::Key_Backspace);
  EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
}

TEST_F(FilePage, PickingAFolderSwitchesTheAlarmOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Videos")));
  const QString videos = dir.path() + QStringLiteral("/Videos");
  store({{"file/IsSetDiskFree", false}, {"file/video", dir.path()}, {"file-device/video", "/srv/dev/video"}});
  // The first round picks a folder but never saves, so the second build reads the stored paths and
  // the switched-off alarm again.
  for (int loginType : {0, 1}) {
    SCOPED_TRACE(loginType);
    build(loginType);
    EXPECT_EQ(page->videoPath(), loginType ? QStringLiteral("/srv/dev/video") : dir.path());
    EXPECT_EQ(ui->configfilevideoBox->toolTip(), page->videoPath());
    EXPECT_FALSE(page->isSetDiskFreeAlarm());
    EXPECT_EQ(ui->configfilevideoBox->currentDir(), dir.path()) << "both modes start at the account folder";

    ModalAnswers answers;
    // Registered before the click, because the click does not return until the modal dialog has
    // been closed.
    answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
      EXPECT_TRUE(files->testOption(QFileDialog::ShowDirsOnly));
      files->selectFile(videos);
      dialog->accept();
    });
    QTest::mouseClick(ui->configfilevideoBox, Qt::LeftButton);
    EXPECT_EQ(page->videoPath(), videos);
    EXPECT_EQ(ui->configfilevideoBox->toolTip(), videos);
    EXPECT_TRUE(page->isSetDiskFreeAlarm());
  }
}

TEST_F(FilePage, SoundChoosersAndPreview) {
  // One key is stored empty, one is absent and one has a path, so the three choosers cover the
  // three ways a sound can be read.
  store({{"sound/motiondetection", ""}, {"sound/alarminput", "/srv/snd/in.wav"}});
  build(0);
  const QString fallback = QCoreApplication::applicationDirPath() + QStringLiteral("/Alarm.WAV");
  EXPECT_EQ(page->motionDetectionSound(), fallback) << "an empty stored file shows the default";
  EXPECT_EQ(ui->configsoundMotion->toolTip(), fallback);
  EXPECT_EQ(page->videoExceptionSound(), fallback) << "an absent key reads its default";
  EXPECT_EQ(page->alarmInputSound(), QStringLiteral("/srv/snd/in.wav"));
  EXPECT_EQ(ui->configsoundAlarm->count(), 1);

  // No sound object exists before the first preview; the ASSERT after the click guards the
  // dereferences that follow.
  EXPECT_EQ(page->keptSound(), nullptr);
  QTest::mouseClick(ui->hornButton_Alarm, Qt::LeftButton);
  ASSERT_NE(page->keptSound(), nullptr);
  EXPECT_EQ(page->keptSound()->fileName(), QStringLiteral("/srv/snd/in.wav"));
  QTest::mouseClick(ui->hornButton_Motion, Qt::LeftButton);
  EXPECT_EQ(page->keptSound()->fileName(), QStringLiteral("/srv/snd/in.wav")) << "the kept sound keeps its file";

  page->setDefault();
  EXPECT_EQ(page->alarmInputSound(), QStringLiteral("/srv/snd/in.wav")) << "Default keeps the sounds";
}

}  // namespace
}  // namespace qvtest

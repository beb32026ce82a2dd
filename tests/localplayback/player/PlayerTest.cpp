/*
 * Sets up the folders a player test works in, makes record files there, delivers queued events and
 * finds the player's controls. The controls are looked up by object name, so a name changed in the
 * player has to be changed here too.
 */
#include "localplayback/player/PlayerTest.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSlider>

#include "core/standins/PageTestHome.h"
#include "localplayback/player/Widget_Menu_OpenVideo.h"
#include "localplayback/support/FileFolders.h"

namespace lptest {

void PlayerTest::SetUpTestSuite() { qvtest::preparePageTests(); }

void PlayerTest::SetUp() {
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(useFileFolders(picture, video));
}

// Runs before the fixture's members are destroyed, so queued status events arrive while the fakes
// still exist and none is left for the next test.
void PlayerTest::TearDown() { deliver(); }

QString PlayerTest::recordFile(const QString& name, const QByteArray& head) {
  const QString path = video + QLatin1Char('/') + name;
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(head);
  // Filler after the header: with the default 12 bytes of head the file has 76 bytes.
  file.write(QByteArray(64, 'r'));
  return path;
}

void PlayerTest::deliver() { QCoreApplication::sendPostedEvents(); }

QAbstractButton* PlayerTest::button(Widget_Menu_OpenVideo& player, const char* name) {
  auto* found = player.findChild<QAbstractButton*>(QLatin1String(name));
  // A missing button fails the test but does not end it, and the caller gets null.
  EXPECT_NE(found, nullptr) << name;
  return found;
}

QLabel* PlayerTest::label(Widget_Menu_OpenVideo& player, const char* name) {
  return player.findChild<QLabel*>(QLatin1String(name));
}

QSlider* PlayerTest::slider(Widget_Menu_OpenVideo& player) {
  return player.findChild<QSlider*>(QStringLiteral("videoSlider"));
}

QListWidget* PlayerTest::list(Widget_Menu_OpenVideo& player) {
  return player.findChild<QListWidget*>(QStringLiteral("listWidget"));
}

// The order is fixed, buttons as listed and the slider last, so expected lists must follow it.
QStringList PlayerTest::enabledButtons(Widget_Menu_OpenVideo& player) {
  QStringList out;
  for (const char* name : {"playBtn", "pauseBtn", "stopBtn", "slowBtn", "fastBtn", "single_stepBtn", "fishBtn",
                           "zoomBtn", "captureBtn", "soundBtn"})
    if (button(player, name)->isEnabled()) out << QLatin1String(name);
  if (slider(player)->isEnabled()) out << QStringLiteral("videoSlider");
  return out;
}

}  // namespace lptest

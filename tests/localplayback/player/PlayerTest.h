// What the single-file player's tests share: a temporary home with texts
// "T<id>" and the real skin, picture and record folders of the test, the
// notices recorded, the device interface's local playback played by
// FakeLocalPlay, and record files made on demand.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "localplayback/player/FakeLocalPlay.h"
#include "support/TempDir.h"

class QAbstractButton;
class QLabel;
class QListWidget;
class QSlider;
class Widget_Menu_OpenVideo;

namespace lptest {

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  FakeLocalPlay& play() { return *m_play; }
  const QStringList& notices() const { return m_notices->texts; }
  // A file of the record folder with this name (folders made) beginning
  // with the header bytes.
  QString recordFile(const QString& name, const QByteArray& head = QByteArray("\0\0\0\x18" "ftypisom", 12));
  // Sends the queued events (status events).
  static void deliver();

  // The player's controls by object name.
  static QAbstractButton* button(Widget_Menu_OpenVideo& player, const char* name);
  static QLabel* label(Widget_Menu_OpenVideo& player, const char* name);
  static QSlider* slider(Widget_Menu_OpenVideo& player);
  static QListWidget* list(Widget_Menu_OpenVideo& player);
  // The enabled buttons among the play buttons, by object name.
  static QStringList enabledButtons(Widget_Menu_OpenVideo& player);

  qvtest::TempDir dir;
  const QString picture = QString::fromStdString(dir.file("picture"));
  const QString video = QString::fromStdString(dir.file("video"));

 private:
  qvtest::ScopedService<QVLocalPlayApi, FakeLocalPlay> m_play;
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> m_notices;
};

}  // namespace lptest

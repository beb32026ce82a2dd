// The channel edit dialog on the seeded database with both models loaded:
// the name rules (empty and another channel's name refused by a tip at the
// field; case, blanks, quotes and non-ASCII letters accepted), a save
// written through the group channel table (sqlite3 shows Name and
// Reserve2), and a save the database refuses putting the former name and
// icon back with a notice.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "core/tree/qvTreeNodes.h"
#include "device/SeededModelsTest.h"
#include "core/services/ServiceRegistry.h"
#include "device/groups/widget_channel_modify.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

// The operation log as the dialog reaches it, recording modified channels.
class ModifyLog : public QVOperationLogApi {
 public:
  void ModifyGroupChannelOperation(qvChannelData* channel) override { modified << channel->m_ID; }
  QList<quint64> modified;
};

class ChannelModifyTest : public SeededModelsTest {
 protected:
  void SetUp() override {
    SeededModelsTest::SetUp();
    qRegisterMetaType<ResultType>();
    ServiceRegistry::instance().install<QVOperationLogApi>(log);
  }
  struct Outcome {
    bool ended = false;
    QString tip;
  };
  // Opens the dialog on the channel, types the name, picks the icon kind
  // (-1: leave it) and clicks Save.
  Outcome save(quint64 channelId, const QString& name, int kind = -1) {
    widget_channel_modify body(tree.getChForID(channelId));
    body.show();
    QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
    QToolTip::hideText();
    auto* edit = body.findChild<QLineEdit*>(QStringLiteral("m_plinedit"));
    edit->setText(name);
    if (kind == 0) body.findChild<QRadioButton*>(QStringLiteral("m_radiogun"))->setChecked(true);
    if (kind == 1) body.findChild<QRadioButton*>(QStringLiteral("m_radioball"))->setChecked(true);
    QTest::mouseClick(body.findChild<QPushButton*>(QStringLiteral("tablebtn")), Qt::LeftButton);
    Outcome out;
    out.ended = done.count() == 1 && done.at(0).at(0).value<ResultType>() == ResultAccepted &&
                done.at(0).at(1).value<QObject*>() == nullptr;
    out.tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    return out;
  }
  QString stored(quint64 id) {
    return sqlite3Value(db.path(), QStringLiteral("SELECT Name || '#' || Reserve2 FROM TGroupChannel WHERE ID = %1")
                                       .arg(id));
  }

  std::shared_ptr<ModifyLog> log = std::make_shared<ModifyLog>();
};

TEST_F(ChannelModifyTest, FormShowsTheChannel) {
  qvChannelData* d2 = tree.getChForID(11);
  d2->m_reserve2 = 1;
  widget_channel_modify body(d2);
  EXPECT_EQ(body.objectName(), QStringLiteral("Mydialogwidget"));
  EXPECT_EQ(body.findChild<QLineEdit*>(QStringLiteral("m_plinedit"))->text(), QStringLiteral("D2"));
  EXPECT_TRUE(body.findChild<QRadioButton*>(QStringLiteral("m_radioball"))->isChecked());
  EXPECT_FALSE(body.findChild<QRadioButton*>(QStringLiteral("m_radiogun"))->isChecked());
  auto* button = body.findChild<QPushButton*>(QStringLiteral("tablebtn"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->size(), QSize(75, 23));
}

TEST_F(ChannelModifyTest, NameRules) {
  const struct {
    const char* name;
    int tipId;  // 0: saved
  } cases[] = {
      {"", 578},
      {"D1", 579},    // channel 10's name
      {"O1", 579},    // a channel of another device
      {"d1", 0},      // differs in case only
      {"D2", 0},      // its own name, unchanged
      {"   ", 0},     // blanks are a name (no trimming)
      {" D1", 0},     // so is a leading blank
  };
  for (const auto& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    const QString before = stored(11);
    const Outcome out = save(11, name);
    if (c.tipId) {
      EXPECT_FALSE(out.ended) << c.name << ": the dialog stays open";
      EXPECT_EQ(out.tip, noticeText(c.tipId)) << c.name;
      EXPECT_EQ(stored(11), before) << c.name;
      EXPECT_EQ(tree.getChForID(11)->itemName(), before.section(QLatin1Char('#'), 0, 0)) << c.name;
    } else {
      EXPECT_TRUE(out.ended) << c.name;
      EXPECT_TRUE(out.tip.isEmpty()) << c.name;
      EXPECT_EQ(stored(11), name + QStringLiteral("#0")) << c.name;
    }
  }
}

TEST_F(ChannelModifyTest, SaveWritesNameAndDomeIconThroughTheTable) {
  const QString name = QStringLiteral("Cam\u00e9ra \"\u041e\u0441\u0442\" 2's");
  const Outcome out = save(11, name, 1);
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(stored(11), name + QStringLiteral("#1"));
  qvChannelData* d2 = tree.getChForID(11);
  EXPECT_EQ(d2->itemName(), name);
  EXPECT_EQ(d2->m_reserve2, 1);
  EXPECT_EQ(notices, QStringList({noticeText(225)}));
  EXPECT_EQ(log->modified, QList<quint64>({11}));
  EXPECT_EQ(findRow(tree, name), tree.indexFromObject(d2)) << "the tree shows the new name";

  // Back to the fixed camera.
  ASSERT_TRUE(save(11, name, 0).ended);
  EXPECT_EQ(stored(11), name + QStringLiteral("#0"));
}

TEST_F(ChannelModifyTest, RefusedSaveRestoresTheChannelAndSaysSo) {
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("CREATE TRIGGER fail_update BEFORE UPDATE ON TGroupChannel BEGIN "
                                              "SELECT RAISE(ABORT, 'refused'); END;"))
                .exitCode,
            0);
  const Outcome out = save(11, QStringLiteral("Renamed"), 1);
  EXPECT_TRUE(out.ended) << "the dialog closes after the attempt";
  qvChannelData* d2 = tree.getChForID(11);
  EXPECT_EQ(d2->itemName(), QStringLiteral("D2"));
  EXPECT_EQ(d2->m_reserve2, 0);
  EXPECT_EQ(stored(11), QStringLiteral("D2#0"));
  EXPECT_EQ(notices, QStringList({noticeText(1171)}));
  EXPECT_TRUE(log->modified.isEmpty());
}

}  // namespace
}  // namespace qvtest

// One record conversion against a player that the test plays: it writes
// part of its output at once and reports from a thread of its own when the
// test says so. Every end but a whole conversion leaves no file; a whole one
// takes the target's name (an older target is replaced only then); a player
// that hangs is stopped by the time-out; a player out of reach reports to
// nobody.
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <thread>

#include "localplayback/files/LocalFilesTestSupport.h"
#include "localplayback/files/QVRecordConversion.h"
#include "support/qt/QtTestWait.h"

namespace {

// The player of one conversion: what it was asked and when it is stopped.
class ScriptedPlayer {
 public:
  QVRecordConversion::Player player() {
    QVRecordConversion::Player p;
    p.start = [this](const char* json, qv_json_callback callback, void* user) -> void* {
      ++starts;
      if (refuse) return nullptr;
      const QJsonObject request = QJsonDocument::fromJson(QByteArray(json)).object();
      source = request.value("source file").toString();
      output = request.value("target file").toString();
      QFile file(output);
      if (file.open(QIODevice::WriteOnly)) file.write("half of a record");  // written so far
      m_callback = callback;
      m_user = user;
      return this;
    };
    p.stop = [this](void* job) {
      EXPECT_EQ(job, this);
      ++stops;
      return 0;
    };
    p.alive = [this] { return alive; };
    return p;
  }
  // A report from the player's own thread.
  void report(const char* json) {
    std::thread reporter([this, json] { m_callback(json, m_user); });
    reporter.join();
  }

  int starts = 0;
  int stops = 0;
  bool refuse = false;
  bool alive = true;
  QString source;
  QString output;  // the file the player was told to write

 private:
  qv_json_callback m_callback = nullptr;
  void* m_user = nullptr;
};

class RecordConversionTest : public lftest::LocalFilesTest {
 protected:
  QString target() const { return video + "/x.mp4"; }
  QString source() const { return video + "/12_1_Gate_20190501140307.rf"; }
  void SetUp() override {
    lftest::LocalFilesTest::SetUp();
    write(source(), 64);
  }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

}  // namespace

TEST_F(RecordConversionTest, EveryEndButAWholeConversionLeavesNoFile) {
  const struct {
    const char* what;
    std::vector<const char*> reports;
    bool cancel;
    int timeoutMs;
    QVRecordConversion::Outcome outcome;
    std::vector<int> progress;
  } cases[] = {
      {"whole", {R"({"progress": 10})", R"({"progress": 20})", R"({"progress": 100})"}, false, 60000,
       QVRecordConversion::Converted, {10, 20}},
      {"target not writable", {R"({"progress": 10})", R"({"progress": -1})"}, false, 60000,
       QVRecordConversion::Failed, {10}},
      {"empty report", {"{}"}, false, 60000, QVRecordConversion::Failed, {}},
      {"report that is no JSON", {"progress 100"}, false, 60000, QVRecordConversion::Failed, {}},
      {"cancelled midway", {R"({"progress": 10})"}, true, 60000, QVRecordConversion::Cancelled, {10}},
      {"hung", {R"({"progress": 10})"}, false, 50, QVRecordConversion::TimedOut, {10}},
      {"hung from the start", {}, false, 50, QVRecordConversion::TimedOut, {}},
  };
  for (const auto& c : cases) {
    ScriptedPlayer player;
    QVRecordConversion conversion;
    conversion.setTimeoutMs(c.timeoutMs);
    QSignalSpy finished(&conversion, &QVRecordConversion::finished);
    QSignalSpy progressed(&conversion, &QVRecordConversion::progressed);
    ASSERT_TRUE(conversion.start(player.player(), source(), target())) << c.what;
    EXPECT_EQ(player.source, source());
    // The player writes beside the target, hidden, in the target's container.
    EXPECT_EQ(QFileInfo(player.output).path(), video) << c.what;
    EXPECT_TRUE(QFileInfo(player.output).fileName().startsWith(".x.")) << player.output.toStdString();
    EXPECT_TRUE(player.output.endsWith(".mp4")) << player.output.toStdString();
    EXPECT_EQ(conversion.partPath(), player.output);
    for (const char* report : c.reports) player.report(report);
    if (c.cancel) {
      ASSERT_TRUE(qvtest::waitUntil([&] { return progressed.size() == int(c.progress.size()); })) << c.what;
      conversion.cancel();
    }
    ASSERT_TRUE(qvtest::waitUntil([&] { return !finished.isEmpty(); })) << c.what;
    EXPECT_EQ(finished.size(), 1) << c.what;
    EXPECT_EQ(finished.first().first().toInt(), int(c.outcome)) << c.what;
    std::vector<int> seen;
    for (const QList<QVariant>& p : progressed) seen.push_back(p.first().toInt());
    EXPECT_EQ(seen, c.progress) << c.what;
    EXPECT_EQ(player.stops, 1) << c.what << ": stopped exactly once";
    EXPECT_FALSE(conversion.isRunning());
    EXPECT_FALSE(QFileInfo::exists(player.output)) << c.what;
    const bool whole = c.outcome == QVRecordConversion::Converted;
    EXPECT_EQ(QFileInfo::exists(target()), whole) << c.what;
    if (whole) { EXPECT_EQ(contents(target()), "half of a record"); }
    EXPECT_EQ(namesIn(video), QStringList{QFileInfo(source()).fileName()} + (whole ? QStringList{"x.mp4"} : QStringList{}))
        << c.what;
    QFile::remove(target());
    // Nothing more comes.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1) << c.what;
  }
}

TEST_F(RecordConversionTest, AnOlderTargetIsReplacedOnlyByAWholeConversion) {
  write(target(), 5);
  const QByteArray older = contents(target());
  ScriptedPlayer first;
  QVRecordConversion conversion;
  QSignalSpy finished(&conversion, &QVRecordConversion::finished);
  ASSERT_TRUE(conversion.start(first.player(), source(), target()));
  EXPECT_NE(first.output, target());
  conversion.cancel();
  EXPECT_EQ(contents(target()), older);

  ScriptedPlayer second;
  ASSERT_TRUE(conversion.start(second.player(), source(), target()));
  second.report(R"({"progress": 100})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return finished.size() == 2; }));
  EXPECT_EQ(finished.last().first().toInt(), int(QVRecordConversion::Converted));
  EXPECT_EQ(contents(target()), "half of a record");
}

TEST_F(RecordConversionTest, ARefusedStartLeavesNothingAndOneRunsAtATime) {
  ScriptedPlayer refusing;
  refusing.refuse = true;
  QVRecordConversion conversion;
  QSignalSpy finished(&conversion, &QVRecordConversion::finished);
  EXPECT_FALSE(conversion.start(refusing.player(), source(), target()));
  EXPECT_FALSE(conversion.isRunning());
  EXPECT_EQ(namesIn(video), QStringList{QFileInfo(source()).fileName()}) << "the file made for the player is gone";

  // A target folder that takes no file: the player is not asked.
  ScriptedPlayer unasked;
  EXPECT_FALSE(conversion.start(unasked.player(), source(), video + "/missing/x.mp4"));
  EXPECT_EQ(unasked.starts, 0);

  ScriptedPlayer running;
  ASSERT_TRUE(conversion.start(running.player(), source(), target()));
  ScriptedPlayer second;
  EXPECT_FALSE(conversion.start(second.player(), source(), video + "/y.mp4"));
  EXPECT_EQ(second.starts, 0);
  EXPECT_TRUE(finished.isEmpty());
}

TEST_F(RecordConversionTest, APlayerOutOfReachReportsToNobody) {
  ScriptedPlayer player;
  {
    QVRecordConversion conversion;
    QSignalSpy finished(&conversion, &QVRecordConversion::finished);
    ASSERT_TRUE(conversion.start(player.player(), source(), target()));
    player.alive = false;  // its device interface went with a logout
    conversion.cancel();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), int(QVRecordConversion::Cancelled));
    EXPECT_EQ(player.stops, 0) << "nothing to call it through";
    EXPECT_FALSE(QFileInfo::exists(player.output));
  }
  // The player ends by itself later: its report reaches no one.
  player.report(R"({"progress": 100})");
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFileInfo::exists(target()));
}

TEST_F(RecordConversionTest, ARunningConversionEndsWithItsOwner) {
  ScriptedPlayer player;
  {
    QVRecordConversion conversion;
    ASSERT_TRUE(conversion.start(player.player(), source(), target()));
    ASSERT_TRUE(QFileInfo::exists(player.output));
  }
  EXPECT_EQ(player.stops, 1);
  EXPECT_FALSE(QFileInfo::exists(player.output));
  EXPECT_FALSE(QFileInfo::exists(target()));
}

// The device list export and import of the device table page, against real
// database files checked with sqlite3: an export read into an empty home
// gives the same devices, groups and channels up to their IDs, with the same
// credentials; a wrong passphrase, one changed byte or a failed write import
// nothing; a second import waits for the first; a write into a folder that
// cannot take the file is reported.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

#include "DevicePageFixture.h"
#include "core/crypto/PasswordCipher.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/QVEquipmentModel.h"
#include "device/table/DeviceListPassphrase.h"
#include "device/models/qvTreeModel.h"
#include "support/TempDir.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "tools/devsim/SimStart.h"
#include "support/BuildPaths.h"

namespace devicepage {
namespace {

// Upper bound in milliseconds for an import's end and for a device's login. Each wait returns as
// soon as its event comes, so the length costs time only in a failing run.
constexpr int kImportWaitMs = 20000;
// The wrong passphrase used further down differs from this one in the case of its last letter
// only, so a check that ignored case would be caught.
const QString kPassphrase = QStringLiteral("correct horse");

// The page with the file and passphrase dialogs answered by the test.
class ListFilePage : public TestDeviceTable {
 public:
  using TestDeviceTable::TestDeviceTable;
  QString file;
  QString passphrase;
  bool leaveOut = false;
  int passphraseAsked = 0;

 protected:
  QString chooseDeviceListFile(bool) override { return file; }
  // Answers as if the operator had confirmed the dialog. The real dialog's rules (length,
  // repetition) do not run here, so a test can hand over an empty passphrase.
  bool askListPassphrase(bool, QString* out, bool* leave) override {
    ++passphraseAsked;
    *out = passphrase;
    // The caller may pass no place for the leave-out choice, while out is written without a check
    // and must be valid.
    if (leave) *leave = leaveOut;
    return true;
  }
};

// The rows of a database that must survive an export and import, without
// their IDs: devices with their credentials' stored form, groups with the
// name of their parent, channels with their group's and device's names.
QStringList listRows(const QString& dbPath) {
  // Each of the three selects yields 13 columns, padded with empty strings, because UNION ALL
  // needs equal counts. Group 1 gets no row of its own but still appears as the parent name of
  // others. The final ORDER BY makes two databases comparable whose rows were inserted in a
  // different order under different IDs.
  const QString sql = QStringLiteral(
      "SELECT 'D', Name, Address, Port, User, Password, ChannelNum, FactoryType, AgreementType, EquipmentType, "
      "LoginType, IFNULL(P2PID, ''), (SELECT g.Name FROM TGroup g WHERE g.ID = d.GroupID) FROM TDevice d "
      "UNION ALL SELECT 'G', g.Name, IFNULL(p.Name, '-'), '', '', '', '', '', '', '', '', '', '' FROM TGroup g "
      "LEFT JOIN TGroup p ON p.ID = g.parentID WHERE g.ID <> 1 "
      "UNION ALL SELECT 'C', c.Name, g.Name, d.Name, c.NO, c.StreamType, '', '', '', '', '', '', '' "
      "FROM TGroupChannel c JOIN TGroup g ON g.ID = c.GroupID JOIN TDevice d ON d.ID = c.DeviceID "
      "ORDER BY 1, 2, 3, 4");
  const qvtest::SqliteResult result = qvtest::sqlite3(dbPath, sql);
  // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value. After a failed query the caller still gets a list, but the test is already marked as
  // failed.
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  return result.rows();
}

// The table name is pasted into the statement, as SQL cannot bind one, so pass literals only.
// Output that is not a number reads as 0, which makes a check for 0 weaker than one for another
// count.
int count(const QString& dbPath, const char* table) {
  return qvtest::sqlite3Value(dbPath, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

// Busy dialogs that note when they show, what the test asks then, and when
// they close (their exec runs the events until then, as the real one's).
class NotingBusyDialogs : public QVWaitingDialogMakerApi {
 public:
  // One entry for each exec, in the order the dialogs ran. Entries stay after their dialog is
  // gone, so a test can look at them once the export or import has returned.
  struct Shown {
    bool askedTrue = false;
    bool closed = false;
  };
  // Asked once at the start of each exec, before its event loop runs. When unset, askedTrue stays
  // false.
  std::function<bool()> ask;
  std::vector<Shown> shown;

  std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget*) override {
    // The dialog keeps a reference to this maker and writes to it when destroyed, so the maker has
    // to outlive the dialogs it hands out.
    return std::make_unique<Dialog>(*this);
  }

 private:
  class Dialog : public QVWaitingDialogApi {
   public:
    explicit Dialog(NotingBusyDialogs& owner) : m_owner(owner) {}
    // Destroying the dialog is what ends exec here, because Stop does nothing. The destructor
    // therefore runs while exec is still on the stack and m_loop points to its living local loop.
    ~Dialog() override {
      // A dialog that was created but not run still has index -1 and leaves no trace in shown.
      if (m_index >= 0) m_owner.shown[size_t(m_index)].closed = true;
      if (m_loop) m_loop->quit();
    }
    void Start() override {}
    void Stop() override {}
    int exec() override {
      // The position is kept instead of a pointer to the entry, because a later push_back may move
      // the vector's elements.
      m_index = int(m_owner.shown.size());
      m_owner.shown.push_back({m_owner.ask && m_owner.ask(), false});
      QEventLoop loop;
      m_loop = &loop;
      // The dialog is gone by the time the loop returns, so nothing after this call may touch a
      // member.
      return loop.exec();
    }

   private:
    NotingBusyDialogs& m_owner;
    int m_index = -1;
    QEventLoop* m_loop = nullptr;
  };
};

// Works with two homes: the seeded db that exports are taken from and the empty fresh one they are
// read into. models points at one of them at a time; moveToEmptyHome switches it, so a test has to
// export before that call and import after it.
class ListFileTest : public DevicePageTest {
 protected:
  void SetUp() override {
    DevicePageTest::SetUp();
    // Credentials on the seeded devices, in memory and in their rows.
    for (DeviceIteminfo* d : models->devices.deviceList()) {
      d->m_user = QStringLiteral("admin");
      // The ID makes the passwords differ, so credentials swapped between devices would show, and
      // the umlaut makes the text's encoding matter. Device 3, for example, gets Pässwort-3.
      d->m_password = QStringLiteral("Pässwort-%1").arg(d->m_ID);
      // The rows get the same credentials in the form MEncrypt gives. The export is later compared
      // through the Password column, so memory and database must agree before it starts.
      ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("UPDATE TDevice SET User = '%1', Password = '%2' WHERE ID = %3")
                                               .arg(MEncrypt(d->m_user), MEncrypt(d->m_password))
                                               .arg(d->m_ID))
                    .exitCode,
                0);
    }
  }

  // Returns the path of the written file, which is the same for each call within a test. The file
  // is looked for right after exportDevice, so the export has to be complete when that call
  // returns; the notices are printed if it is not.
  QString exportFile(const QString& passphrase, bool leaveOut = false) {
    ListFilePage page(nullptr, db.wrap());
    page.file = QString::fromStdString(dir.path().string()) + QStringLiteral("/Device.xml");
    page.passphrase = passphrase;
    page.leaveOut = leaveOut;
    page.exportDevice();
    EXPECT_TRUE(QFile::exists(page.file)) << notices().join('\n').toStdString();
    return page.file;
  }

  // The program as in an empty home: a fresh database with the models
  // loaded from it in place of the seeded ones.
  void moveToEmptyHome() {
    // The old models go first, so whatever a test still needs from their devices has to be copied
    // before this call.
    models.reset();
    models = std::make_unique<qvtest::DeviceModels>(fresh.wrap());
    // A fatal failure here leaves only this helper; the calling test would go on.
    ASSERT_TRUE(models->load());
  }

  // Imports the file through a page; true when the model reported the end.
  bool import(const QString& file, const QString& passphrase, bool* committed = nullptr) {
    // Works on the fresh database, so moveToEmptyHome has to come first. False means the import
    // was refused before it started or did not end in time; committed is then left as the caller
    // set it.
    ListFilePage page(nullptr, fresh.wrap());
    page.file = file;
    page.passphrase = passphrase;
    // Connected before importDevice, so that an end reported during that call is not missed.
    QSignalSpy finished(&models->tree, &qvTreeModel::importFinished);
    page.importDevice();
    // Neither running nor reported as ended: the page turned the file down before the model began.
    if (!models->tree.importRunning() && finished.isEmpty()) return false;
    // The spy is checked before waiting because wait looks for a further signal and would time out
    // if the only one had already arrived.
    if (finished.isEmpty() && !finished.wait(kImportWaitMs)) return false;
    if (committed) *committed = finished.at(0).at(0).toBool();
    return true;
  }

  void TearDown() override {
    // The models belong to the base class, whose members are destroyed after those of this class.
    // Left alone, they could outlive fresh, the database they were loaded from.
    models.reset();  // before the fresh database goes
    DevicePageTest::TearDown();
  }

  qvtest::TempDir dir;
  qvtest::TestDatabase fresh;
};

TEST_F(ListFileTest, ExportIntoAnEmptyHomeGivesTheSameDevicesGroupsAndChannels) {
  const QStringList before = listRows(db.path());
  ASSERT_EQ(before.filter(QRegExp("^D\\|")).size(), 2) << before.join('\n').toStdString();
  const QString file = exportFile(kPassphrase);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("credentials=\"sealed\""));
  for (DeviceIteminfo* d : models->devices.deviceList()) {
    EXPECT_FALSE(bytes.contains(d->m_password.toUtf8())) << "no password in clear";
    // The form MEncrypt gives needs no passphrase, so finding it in the file would mean the
    // credentials were merely copied from the database.
    EXPECT_FALSE(bytes.contains(MEncrypt(d->m_password).toLatin1())) << "none under the built-in key";
  }
  // Kept by name, because the import gives new IDs and the exported devices are gone after the
  // move.
  QMap<QString, QString> passwords;
  for (DeviceIteminfo* d : models->devices.deviceList()) passwords.insert(d->m_name, d->m_password);
  moveToEmptyHome();
  bool committed = false;
  ASSERT_TRUE(import(file, kPassphrase, &committed)) << notices().join('\n').toStdString();
  EXPECT_TRUE(committed);
  // Compares the stored form of the passwords too, so the import has to write them as SetUp did.
  // Joined into one text, a mismatch prints both lists.
  EXPECT_EQ(listRows(fresh.path()).join('\n').toStdString(), before.join('\n').toStdString());
  // Shown: the devices in the device list, their groups and channels in the tree.
  EXPECT_EQ(models->devices.deviceList().size(), 2);
  for (DeviceIteminfo* d : models->devices.deviceList()) {
    EXPECT_EQ(d->m_password, passwords.value(d->m_name)) << "the password as exported";
    // The IDs of the file cannot be relied on in the new home. Each device must point to a group
    // that exists in the tree, and that group must bear the device's name.
    ASSERT_NE(models->tree.getGroupByGrpID(d->m_groupID), nullptr) << d->m_name.toStdString();
    EXPECT_EQ(models->tree.getGroupByGrpID(d->m_groupID)->itemName(), d->m_name);
  }
  EXPECT_EQ(models->tree.getmChannel().size(), count(fresh.path(), "TGroupChannel"));
  // Two devices and twice four: the four groups besides group 1, and the four channels.
  EXPECT_TRUE(notices().contains(coreText(4620).arg(2).arg(4).arg(4))) << notices().join('\n').toStdString();

  // The same file again: every device is configured now and is left out
  // with its own group, the group below it and their channels; only the
  // group that belongs to no device comes again, under a counter.
  ASSERT_TRUE(import(file, kPassphrase));
  // The extra row can simply be appended: G sorts after C and D, and this name sorts after the
  // other groups. It ends in ten bars for the ten empty padding columns of a group row.
  EXPECT_EQ(listRows(fresh.path()).join('\n').toStdString(),
            (before + QStringList{"G|Twenty-three(1)|All||||||||||"}).join('\n').toStdString());
  EXPECT_EQ(models->devices.deviceList().size(), 2);
}

TEST_F(ListFileTest, ImportedDeviceLogsIntoTheSimulatorWithItsExportedPassword) {
  // A simulated device with two channels whose one account matches the credentials given to Depot
  // below, so a login succeeds only if the password came through export and import unchanged.
  auto sim = devsimtest::StartSim("[device]\nchannels=2\n[user admin]\npassword=Sim-Pass-42\nadmin=1\n", "127.0.0.1",
                                  120000);
  ASSERT_TRUE(sim);
  DeviceIteminfo* depot = nullptr;
  for (DeviceIteminfo* d : models->devices.deviceList())
    if (d->m_name == QStringLiteral("Depot")) depot = d;
  ASSERT_NE(depot, nullptr);
  // Changed in memory only; the database row keeps its old values. The new password still reaches
  // the import, because the export takes the devices from the models.
  depot->m_address = QString::fromStdString(sim->Endpoint().host);
  depot->m_port = sim->Endpoint().port;
  depot->m_user = QStringLiteral("admin");
  depot->m_password = QStringLiteral("Sim-Pass-42");
  const QString file = exportFile(kPassphrase);
  moveToEmptyHome();
  ASSERT_TRUE(import(file, kPassphrase));
  // Looked up again, since depot belonged to the models that moveToEmptyHome dropped.
  DeviceIteminfo* imported = nullptr;
  for (DeviceIteminfo* d : models->devices.deviceList())
    if (d->m_name == QStringLiteral("Depot")) imported = d;
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(imported->m_password, QStringLiteral("Sim-Pass-42"));
  // The test itself starts no login: the import has to set the device going.
  EXPECT_TRUE(qvtest::waitUntil([imported] { return imported->m_connected; }, kImportWaitMs))
      << "status " << imported->m_connStatus;
  // Logged out while the simulator, a local of this test, is still there.
  imported->logout();
}

// The passphrase's key derivation takes a noticeable time: export and import
// run it behind the busy dialog, off the interface thread, and go on once
// it ended.
TEST_F(ListFileTest, KeyDerivationRunsBehindTheBusyDialog) {
  auto dialogs = std::make_shared<NotingBusyDialogs>();
  ServiceRegistry::instance().install<QVWaitingDialogMakerApi>(dialogs);
  // A guard for the end of the scope: a shared_ptr runs its deleter even for a null pointer. The
  // service is thus removed when an ASSERT leaves the test early, and later tests do not meet this
  // maker.
  const std::shared_ptr<void> uninstall(nullptr, [](void*) { ServiceRegistry::instance().remove<QVWaitingDialogMakerApi>(); });
  // Must be the path that exportFile builds. With another one the question below would be answered
  // with false whatever the export did.
  const QString target = QString::fromStdString(dir.path().string()) + QStringLiteral("/Device.xml");
  dialogs->ask = [&target] { return QFile::exists(target); };
  const QString file = exportFile(kPassphrase);
  ASSERT_EQ(dialogs->shown.size(), 1u) << "the export's busy dialog";
  EXPECT_FALSE(dialogs->shown[0].askedTrue) << "the file is written behind the dialog, not before it";
  EXPECT_TRUE(dialogs->shown[0].closed);
  EXPECT_TRUE(notices().isEmpty()) << notices().join('\n').toStdString();

  moveToEmptyHome();
  // Replaced between the two runs. It reads models when asked, so it sees the empty home and not
  // the one exported from.
  dialogs->ask = [this] { return !models->devices.deviceList().isEmpty(); };
  ASSERT_TRUE(import(file, kPassphrase)) << notices().join('\n').toStdString();
  // The list keeps growing: entry 0 is the export's dialog and entry 1 the import's.
  ASSERT_EQ(dialogs->shown.size(), 2u) << "the import's busy dialog";
  EXPECT_FALSE(dialogs->shown[1].askedTrue) << "nothing imported before the credentials are open";
  EXPECT_TRUE(dialogs->shown[1].closed);
  EXPECT_EQ(models->devices.deviceList().size(), 2);
}

TEST_F(ListFileTest, WrongPassphraseOrAChangedByteImportsNothing) {
  const QString file = exportFile(kPassphrase);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  f.close();
  // One byte of the first sealed password changed.
  const int at = good.indexOf("Password=\"") + 20;
  // The searched text is 10 bytes long, so an offset of 20 lands on the eleventh byte of the
  // value. Found at 300, the value begins at 310 and byte 320 is changed.
  QByteArray changed = good;
  // An A becomes B and anything else becomes A, so the byte differs in each case and the file
  // stays readable as XML.
  changed[at] = changed[at] == 'A' ? 'B' : 'A';
  const QString changedFile = QString::fromStdString(dir.path().string()) + QStringLiteral("/changed.xml");
  QFile out(changedFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(changed);
  out.close();

  moveToEmptyHome();
  const QStringList empty = listRows(fresh.path());
  // The two faults have to be told apart: 4618 when the passphrase does not fit, 4619 when it fits
  // but the content was altered.
  const struct {
    const char* what;
    QString file;
    QString passphrase;
    int notice;
  } cases[] = {
      {"wrong passphrase", file, QStringLiteral("correct horsE"), 4618},
      {"one changed byte", changedFile, kPassphrase, 4619},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notices().clear();
    EXPECT_FALSE(import(c.file, c.passphrase)) << "no import started";
    // Compared as a whole list, so a second notice would fail as well as a wrong one.
    EXPECT_EQ(notices(), QStringList{coreText(c.notice)});
    EXPECT_EQ(listRows(fresh.path()), empty);
    EXPECT_TRUE(models->devices.deviceList().isEmpty());
  }
}

TEST_F(ListFileTest, FailedWriteRollsEverythingBack) {
  const QString file = exportFile(kPassphrase);
  moveToEmptyHome();
  // ABORT undoes just the refused statement and leaves the transaction open. The rows written
  // earlier disappear only if the program itself rolls back, which is what this test is about.
  ASSERT_EQ(qvtest::sqlite3(fresh.path(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TGroupChannel "
                                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;"))
                .exitCode,
            0);
  const QStringList empty = listRows(fresh.path());
  const int groupsBefore = models->tree.groupMap().size();
  // Starts as true, so the false expected below must have come from the signal.
  bool committed = true;
  ASSERT_TRUE(import(file, kPassphrase, &committed));
  EXPECT_FALSE(committed);
  EXPECT_EQ(listRows(fresh.path()), empty) << "groups and devices written before the failure are gone too";
  // The tree in memory has to match the database again, not just the rows.
  EXPECT_EQ(models->tree.groupMap().size(), groupsBefore);
  EXPECT_TRUE(models->devices.deviceList().isEmpty());
  EXPECT_TRUE(notices().contains(coreText(4621)));
  // A running mark left behind by the failure would have later imports refused.
  EXPECT_FALSE(models->tree.importRunning());
}

TEST_F(ListFileTest, RolledBackImportLeavesTheGroupsThatShareItsFileIdsAlone) {
  // A file from another home whose group IDs are those of this home's
  // groups: its devices are new here (other addresses).
  QList<QPair<DeviceIteminfo*, QString>> addresses;
  for (DeviceIteminfo* d : models->devices.deviceList()) {
    // The real addresses are kept and put back after the export, so the file alone carries the
    // foreign ones and this home's devices do not match them.
    addresses << qMakePair(d, d->m_address);
    d->m_address = QStringLiteral("10.9.9.%1").arg(d->m_ID);
  }
  const QString file = exportFile(kPassphrase);
  for (const auto& a : addresses) a.first->m_address = a.second;
  // The home starts with five groups: 1, 2, 4, 5 and 23. The first new group sees a count of 5 and
  // passes, the second sees 6 and is refused, so there is one written group to roll back.
  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TGroup "
                                                      "WHEN (SELECT COUNT(*) FROM TGroup) > 5 "
                                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"))
                .exitCode,
            0);
  const QStringList before = listRows(db.path());
  // Built by hand because the import helper works on the fresh database, while this file must meet
  // the home it shares its IDs with.
  ListFilePage page(nullptr, db.wrap());
  page.file = file;
  page.passphrase = kPassphrase;
  QSignalSpy finished(&models->tree, &qvTreeModel::importFinished);
  page.importDevice();
  ASSERT_TRUE(finished.wait(kImportWaitMs));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_EQ(listRows(db.path()), before);
  // The objects of the import that were freed carried IDs 4, 5 and 23 from
  // the file (or IDs of the rolled back rows): this home's groups stay.
  for (quint64 id : {2, 4, 5, 23}) {
    qvGroupData* group = models->tree.getGroupByGrpID(id);
    ASSERT_NE(group, nullptr) << id;
    // Reads the object as well as the map entry: an entry left under the right ID but belonging to
    // another group would show here.
    EXPECT_EQ(group->m_ID, id);
  }
  EXPECT_EQ(models->devices.deviceList().size(), 2);
}

TEST_F(ListFileTest, SecondImportWhileTheFirstIsWrittenIsRefused) {
  const QString file = exportFile(kPassphrase);
  moveToEmptyHome();
  ListFilePage page(nullptr, fresh.wrap());
  page.file = file;
  page.passphrase = kPassphrase;
  QSignalSpy finished(&models->tree, &qvTreeModel::importFinished);
  {
    // Keeps the database thread busy, so the first import cannot finish and the second call surely
    // meets it running. Without this the outcome would depend on timing.
    qvtest::HeldDatabaseThread held(fresh.wrap());
    ASSERT_TRUE(held.waitHeld());
    page.importDevice();
    ASSERT_TRUE(models->tree.importRunning());
    // Drops what the first import may have reported, so that the list below holds the refusal
    // alone.
    notices().clear();
    page.importDevice();
    EXPECT_EQ(notices(), QStringList{coreText(4622)});
    held.release();
  }
  ASSERT_TRUE(finished.wait(kImportWaitMs));
  // The refused call must not report an end of its own, which listeners would take for that of the
  // first import.
  EXPECT_EQ(finished.size(), 1);
  EXPECT_EQ(models->devices.deviceList().size(), 2) << "the first import, once";
}

TEST_F(ListFileTest, CredentialsLeftOutAreNotInTheFile) {
  // No passphrase is given here nor at the import below: with the credentials left out there is
  // nothing to seal or open.
  const QString file = exportFile(QString(), true);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("credentials=\"none\""));
  EXPECT_FALSE(bytes.contains("Pässwort")) << bytes.constData();
  // The user name counts as a credential too and has to be missing along with the password.
  EXPECT_FALSE(bytes.contains("admin"));
  moveToEmptyHome();
  ASSERT_TRUE(import(file, QString()));
  for (DeviceIteminfo* d : models->devices.deviceList()) EXPECT_TRUE(d->m_password.isEmpty());
  EXPECT_EQ(models->devices.deviceList().size(), 2);
}

TEST_F(ListFileTest, WriteThatCannotBeDoneIsReportedAndLeavesNoFile) {
  // A folder that refuses new files: read-only for an ordinary user; root
  // ignores file modes, so there the test writes into /proc, where nobody
  // can make a file.
  const QString folder = QString::fromStdString(dir.path().string()) + QStringLiteral("/readonly");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
  const QString target = (geteuid() == 0 ? QStringLiteral("/proc") : folder) + QStringLiteral("/Device.xml");
  ListFilePage page(nullptr, db.wrap());
  page.file = target;
  page.passphrase = kPassphrase;
  notices().clear();
  page.exportDevice();
  // Made writable again before the first ASSERT that could leave the test, so the folder does not
  // stay read-only.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_EQ(notices().size(), 1);
  // With an empty reason the text is the fixed part of the notice. The length check that follows
  // then proves that something was added after it.
  EXPECT_TRUE(notices()[0].startsWith(coreText(4607).arg(QDir::toNativeSeparators(target), QString()))) << notices()[0].toStdString();
  EXPECT_GT(notices()[0].size(), coreText(4607).arg(QDir::toNativeSeparators(target), QString()).size())
      << "the system's reason follows";
  EXPECT_FALSE(QFile::exists(target));
  // Hidden entries are listed as well, so a temporary file with a leading dot would be noticed.
  EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(ListFileTest, RefusedFileIsNamedWithItsFault) {
  moveToEmptyHome();
  const QString file = QString::fromStdString(dir.path().string()) + QStringLiteral("/bad.xml");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // A port ends at 65535, so 70000 is the fault. The file is marked as having no credentials,
  // which keeps the passphrase out of the matter.
  out.write(R"(<tree version="2" credentials="none"><Devices DeviceName="x" IP="1.2.3.4" MediaPort="70000" )"
            R"(ChannelNum="1" nID="3" GroupID="2"/></tree>)");
  out.close();
  notices().clear();
  EXPECT_FALSE(import(file, QString()));
  ASSERT_EQ(notices().size(), 1);
  EXPECT_TRUE(notices()[0].contains(QStringLiteral("MediaPort"))) << notices()[0].toStdString();
  EXPECT_TRUE(notices()[0].contains(QStringLiteral("70000")));
  EXPECT_EQ(count(fresh.path(), "TDevice"), 0);
}

TEST_F(ListFileTest, PassphraseDialogsInTheirFramesShowTheirTextsWhole) {
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/device"));
  ASSERT_TRUE(QDir().mkpath(dir));
  for (const auto mode : {DeviceListPassphrase::ForExport, DeviceListPassphrase::ForImport}) {
    auto* body = new DeviceListPassphrase(mode);
    Dialog_Base frame(body, coreText(mode == DeviceListPassphrase::ForExport ? 4605 : 4606), nullptr, true, 0);
    frame.setStyleSheet(styleSheet());
    frame.show();
    // The layout gives the widgets their final sizes once the frame is shown; widths read earlier
    // would say nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (QLabel* label : body->findChildren<QLabel*>()) {
      // The dialog hides what its mode does not need, and hidden widgets are not laid out, so
      // their width is no measure.
      if (!label->isVisible()) continue;
      // A label narrower than its size hint would cut off its text.
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    for (QAbstractButton* b : body->findChildren<QAbstractButton*>()) {
      if (!b->isVisible()) continue;
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
    const QImage shot = frame.grab().toImage();
    EXPECT_TRUE(shot.save(dir + (mode == DeviceListPassphrase::ForExport ? QStringLiteral("/list_export_passphrase.png")
                                                                         : QStringLiteral("/list_import_passphrase.png"))));
  }
}

TEST_F(ListFileTest, PassphraseDialogAcceptsOnlyAFitPassphrase) {
  // The minimum length and the repetition hold for an export only: five letters are refused there,
  // while a single x is enough for an import. An export without credentials needs no passphrase at
  // all.
  const struct {
    const char* what;
    DeviceListPassphrase::Mode mode;
    const char* typed;
    const char* repeated;
    bool leaveOut;
    bool accepted;
    const char* passphrase;
  } cases[] = {
      {"export: typed twice alike", DeviceListPassphrase::ForExport, "correct horse", "correct horse", false, true,
       "correct horse"},
      {"export: repeated differently", DeviceListPassphrase::ForExport, "correct horse", "correct horsE", false, false,
       ""},
      {"export: shorter than 8", DeviceListPassphrase::ForExport, "short", "short", false, false, ""},
      {"export: credentials left out", DeviceListPassphrase::ForExport, "", "", true, true, ""},
      {"import: typed once", DeviceListPassphrase::ForImport, "x", "", false, true, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceListPassphrase body(c.mode);
    // Needed for the visibility check below, as the children of a widget that was not shown count
    // as invisible.
    body.show();
    auto* typed = body.findChild<QLineEdit*>(QStringLiteral("m_pPassphrase"));
    auto* repeated = body.findChild<QLineEdit*>(QStringLiteral("m_pRepeat"));
    auto* leaveOut = body.findChild<QCheckBox*>(QStringLiteral("m_pLeaveOut"));
    ASSERT_TRUE(typed && repeated && leaveOut);
    EXPECT_EQ(repeated->isVisible(), c.mode == DeviceListPassphrase::ForExport);
    EXPECT_EQ(typed->echoMode(), QLineEdit::Password);
    typed->setText(QString::fromUtf8(c.typed));
    // In the import case this leaves the hidden field empty and so different from the typed x,
    // which must not matter.
    repeated->setText(QString::fromUtf8(c.repeated));
    leaveOut->setChecked(c.leaveOut);
    QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
    QPushButton* ok = nullptr;
    // The button is found by its text, so the text must belong to one button of the dialog.
    for (QPushButton* b : body.findChildren<QPushButton*>())
      if (b->text() == coreText(768)) ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    // A refused passphrase sends no request, so the frame stays open for another try.
    ASSERT_EQ(done.size(), c.accepted ? 1 : 0);
    if (!c.accepted) continue;
    EXPECT_EQ(done.at(0).at(0).toInt(), int(ResultAccepted));
    EXPECT_EQ(body.passphrase(), QString::fromUtf8(c.passphrase));
    EXPECT_EQ(body.leaveCredentialsOut(), c.leaveOut);
  }
}

}  // namespace
}  // namespace devicepage

// The pages' file and folder choice (msgID 54) and the backup file name
// asked before a parameter backup query (161121): the plain names kept of
// chosen paths (hostile ones refused), the forwarded request; through the
// page host against the simulator: handles, never paths, handed to the
// pages; a backup written under the folder and name the operator chose,
// whatever the page suggested; a cancel or a query without JSON data sends
// nothing to the device and answers "err"; other pages pass untouched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "sdk/net/msg/MsgTypes.h"
#include "support/qt/QtTestWait.h"
#include "web/WebSimPage.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"
#include "web/relay/QVWebParamBackup.h"
#include "wrapper/param/ChosenFiles.h"

namespace {

using B = QVWebParamBackup;
using Choice = qvWebPage::PathChoice;
constexpr uint16_t kMsgExport = 415;

TEST(WebParamBackup, PlainNamesOfChosenPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/op/backup.bin", "backup.bin"},
      {"/home/op/cam.2024.bin", "cam.2024.bin"},  // two dots stay: it is the operator's name
      {"/home/op/../x/../params", "params"},
      {"relative/name", "name"},
      {"/home/op/..", ""},
      {"/home/op/.", ""},
      {"/home/op/", ""},
      {"", ""},
      {"/home/op/bad\nname", ""},
      {"/home/op/tab\tname", ""},
      {"/home/op/back\\slash", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(B::plainName(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST(WebParamBackup, QueryAndForwardedRequest) {
  B::Query query;
  const QJsonObject bad[] = {{{"data", "not json"}}, {{"data", "[1]"}}, {{"data", 5}}, {}};
  for (const QJsonObject& request : bad) EXPECT_FALSE(B::readQuery(request, query));
  const QJsonObject request{{"message", 161121}, {"type", 900}, {"optType", 0},
                            {"data", R"({"filePath":"abc","fileName":"../../x.bin","extra":1})"}};
  ASSERT_TRUE(B::readQuery(request, query));
  EXPECT_EQ(query.folder, "abc");
  EXPECT_EQ(query.fileName, "../../x.bin");
  const QJsonObject out = QJsonDocument::fromJson(B::forwardText(request, "0123", "cam.bin").toUtf8()).object();
  EXPECT_EQ(out.value("message").toInt(), 161121);
  EXPECT_EQ(out.value("type").toInt(), 900);
  EXPECT_EQ(out.value("optType").toInt(), 0);
  EXPECT_EQ(out.value("data").toString(), R"({"fileName":"cam.bin","filePath":"0123"})");
  EXPECT_EQ(B::choiceAnswer(""), (QJsonObject{{"Code", 1}}));
  EXPECT_EQ(B::choiceAnswer("h"), (QJsonObject{{"Code", 0}, {"Path", "h"}}));
}

class WebParamBackupSim : public WebSimPage {
 protected:
  void SetUp() override {
    WebSimPage::SetUp();
    ASSERT_TRUE(folder.isValid() && other.isValid());
    page->setPathChooser([this](Choice kind, const QString& start, const QString& name) {
      asked.push_back({kind, start, name});
      return answer;
    });
  }
  // A file choice of the pages; the answer's Data.
  QJsonObject choose(int subType) {
    const int before = messages(54).size();
    fromPage(QJsonDocument(QJsonObject{{"msgID", 54}, {"SubType", subType}, {"Data", QJsonObject{{"ID", 0}}}})
                 .toJson(QJsonDocument::Compact));
    const QList<QJsonObject> sent = messages(54);
    EXPECT_EQ(sent.size(), before + 1);
    if (sent.size() != before + 1) return {};
    EXPECT_EQ(sent.last().value("SubType").toInt(), subType);
    return sent.last().value("Data").toObject();
  }
  static std::string pathOf(const QString& handle) {
    std::string path;
    return qvwrapper::ChosenFiles::Instance().Find(handle.toStdString(), path) ? path : std::string("unknown");
  }
  // A backup query of the pages with that "data" text; its reply (MainType 5).
  QJsonObject backup(const QString& data) {
    const int before = messages(5).size();
    page->recvFromWeb(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"message", 161121}, {"type", 900}, {"data", data}, {"optType", 0}})
            .toJson(QJsonDocument::Compact)));
    EXPECT_TRUE(qvtest::waitUntil([&] { return messages(5).size() > before; }, 30000));
    return messages(5).isEmpty() ? QJsonObject() : messages(5).last().value("Data").toObject();
  }
  static QString names(const QString& folderHandle, const QString& name) {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"filePath", folderHandle}, {"fileName", name}})
                                 .toJson(QJsonDocument::Compact));
  }

  struct Asked {
    Choice kind;
    QString start, name;
  };
  std::vector<Asked> asked;
  QString answer;
  QTemporaryDir folder, other;
};

TEST_F(WebParamBackupSim, ChoicesAnswerHandlesOfWhatTheOperatorPicked) {
  answer = folder.path();
  const QJsonObject dir = choose(B::kChooseFolder);
  ASSERT_EQ(dir.value("Code").toInt(-1), 0);
  EXPECT_EQ(dir.value("Path").toString().size(), 32);
  EXPECT_EQ(pathOf(dir.value("Path").toString()), folder.path().toStdString());

  answer = folder.filePath("cam1.bin");
  const QJsonObject file = choose(B::kChooseFile);
  ASSERT_EQ(file.value("Code").toInt(-1), 0);
  EXPECT_NE(file.value("Path").toString(), dir.value("Path").toString());
  EXPECT_EQ(pathOf(file.value("Path").toString()), folder.filePath("cam1.bin").toStdString());

  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, Choice::Folder);
  EXPECT_EQ(asked[1].kind, Choice::ExistingFile);
  EXPECT_EQ(asked[0].start, QDir::homePath());

  answer.clear();  // cancelled
  EXPECT_EQ(choose(B::kChooseFolder), (QJsonObject{{"Code", 1}}));
  EXPECT_EQ(choose(57), (QJsonObject{{"Code", 1}}));  // no such choice: no dialog
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(WebParamBackupSim, BackupGoesToTheFolderAndNameTheOperatorChose) {
  answer = folder.path();
  const QString handle = choose(B::kChooseFolder).value("Path").toString();
  ASSERT_FALSE(handle.isEmpty());

  // The page suggests a name with a path in it; the operator saves elsewhere.
  answer = other.filePath("cam.2024.bin");
  const QJsonObject reply = backup(names(handle, "../../evil.bin"));
  EXPECT_EQ(reply.value("Page").toInt(), 161121);
  EXPECT_EQ(reply.value("ParamData").toString(), "suc");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].kind, Choice::SaveFile);
  EXPECT_EQ(asked[1].start, folder.path());  // the folder the page named, by its handle
  EXPECT_EQ(asked[1].name, "evil.bin");      // suggested without its folders
  QFile written(other.filePath("cam.2024.bin"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_GT(written.size(), 0);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"cam.2024.bin"});
  EXPECT_EQ(received(kMsgExport), 1u);

  // A handle this page never gave starts the dialog at home.
  answer = other.filePath("second.bin");
  EXPECT_EQ(backup(names("0123456789abcdef0123456789abcdef", "x")).value("ParamData").toString(), "suc");
  EXPECT_EQ(asked.back().start, QDir::homePath());
  EXPECT_TRUE(QFile::exists(other.filePath("second.bin")));
}

TEST_F(WebParamBackupSim, NoDeviceQueryWithoutAChosenFile) {
  const QJsonObject err{{"ParamData", "err"}, {"Page", 161121}};
  answer.clear();  // cancelled
  EXPECT_EQ(backup(names("", "cam.bin")), err);
  EXPECT_EQ(asked.size(), 1u);
  answer = other.path() + "/..";  // no plain name
  EXPECT_EQ(backup(names("", "cam.bin")), err);
  EXPECT_EQ(backup("not json"), err);  // no dialog for it
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(received(kMsgExport), 0u);
  EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files).isEmpty());

  // Any other page's read passes without a dialog.
  const int before = messages(5).size();
  page->recvFromWeb(R"({"message":508,"type":0,"data":"","optType":0})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return messages(5).size() > before; }, 30000));
  EXPECT_EQ(messages(5).last().value("Data").toObject().value("Page").toInt(), 508);
  EXPECT_EQ(asked.size(), 2u);
}

}  // namespace

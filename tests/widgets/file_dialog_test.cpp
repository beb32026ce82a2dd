// The file dialog helper and the file choice box, with the file dialog run
// through the answer queue: modes and filters, the results, one dialog per
// helper, the suffix rule as a table (a path without a name refused), and
// the box's entries, folder and disk check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/qt/ModalAnswers.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/controls/QvFileComboBox.h"
#include "widgets/dialogs/FileSuffixRule.h"
#include "widgets/dialogs/QVFileDialog.h"
#include "widgets/notices/Widget_Popup.h"
#include "widgets/views/QvItemDelegate.h"

namespace {

using qvtest::ModalAnswers;

// Chooses path in the file dialog and accepts it.
ModalAnswers::Action choose(const QString& path) {
  // The path is captured by value because the action runs later, when the dialog opens. If the
  // dialog is of another type, ASSERT_TRUE returns from the action before accept.
  return [path](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_TRUE(files);
    files->selectFile(path);
    dialog->accept();
  };
}

// Gives each test a temporary folder of its own with two empty files and the subfolder Pictures,
// removed with the fixture.
class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    ASSERT_TRUE(m_dir.isValid());
    for (const char* name : {"devices.xml", "notes.txt"}) {
      QFile file(m_dir.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(m_dir.path()).mkdir(QStringLiteral("Pictures"));
  }
  QTemporaryDir m_dir;
};

// Checks the rule without any dialog. An empty filter fits even an empty path, while an empty path
// with "*.xml" is refused, so the outcome for a missing name depends on whether there is a filter.
TEST(FileSuffixRule, PartExamplesAndPathsWithoutAName) {
  struct Case {
    const char* path;
    const char* filter;
    bool fits;
  };
  const Case cases[] = {
      {"/home/op/a.xml", "*.xml", true},
      {"/home/op/a.txt", "*.xml", false},
      {"/home/op/a.XML", "*.xml", false},  // case-sensitive
      {"/home/op/a.txt", "", true},        // no filter, no check
      {"", "", true},
      {"/home/op/list.tar.gz", "Archives (*.tar.gz)", true},
      {"/home/op/b.dat", "Lists (*.xml *.dat)", true},
      {"/home/op/b.csv", "Lists (*.xml *.dat)", false},
      // No file name: refused by any filter.
      {"", "*.xml", false},
      {"/home/op/", "*.xml", false},
      {"/home/op/.xml", "*.xml", false},
      {".xml", "*.xml", false},
      // A name without the suffix, or with the suffix in a folder's name.
      {"/home/op/xml", "*.xml", false},
      {"/home/op/a.xml/b", "*.xml", false},
  };
  // The path and filter are added to the message because a failure would otherwise name only the
  // loop's line.
  for (const Case& c : cases)
    EXPECT_EQ(fileSuffixFitsFilter(QString::fromLatin1(c.path), QString::fromLatin1(c.filter)), c.fits)
        << "\"" << c.path << "\" with \"" << c.filter << "\"";
  // The dot in the folder a.b is not taken for the start of a suffix, and the result keeps its own
  // dot.
  EXPECT_EQ(chosenFileSuffix(QStringLiteral("/a.b/c.xml")), QStringLiteral(".xml"));
  // A name without a dot comes back whole. That is why the table has a file called xml: its name
  // occurs inside the text "*.xml" and must still be refused.
  EXPECT_EQ(chosenFileSuffix(QStringLiteral("/a.b/name")), QStringLiteral("name"));
}

// Follows one helper through a full run: the fields set before showDialog have to reach the
// dialog, and the accepted path has to come back in the result fields.
TEST_F(FileDialogs, OneExistingFileWithItsFilter) {
  QVFileDialog helper;
  EXPECT_EQ(helper.m_directory, QDir::homePath());
  // Mode 1 has to arrive in the dialog as ExistingFile; the accept mode is left at its default,
  // which opens.
  helper.m_fileMode = 1;
  helper.m_nameFilter = QStringLiteral("*.xml");
  helper.m_directory = m_dir.path();
  ModalAnswers answers;
  // The answer is queued before showDialog, because the dialog is already running by the time that
  // call could return. The checks sit inside the action since the dialog can be examined only
  // while it is open.
  answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(files->nameFilters(), QStringList{QStringLiteral("*.xml")});
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(files->directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    EXPECT_TRUE(dynamic_cast<QvItemDelegate*>(files->itemDelegate())) << "rows drawn by the program's delegate";
    choose(m_dir.filePath(QStringLiteral("devices.xml")))(dialog);
  });
  helper.showDialog();
  EXPECT_EQ(helper.m_selectedFile, m_dir.filePath(QStringLiteral("devices.xml")));
  // A single choice fills the list as well, with that one path.
  EXPECT_EQ(helper.m_selectedFiles, QStringList{helper.m_selectedFile});
  EXPECT_EQ(helper.m_selectedNameFilter, QStringLiteral("*.xml"));

  helper.showDialog();  // a second run shows nothing and changes nothing
  // The first run used up the only queued answer, so a second dialog would have had none.
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(helper.m_selectedFile, m_dir.filePath(QStringLiteral("devices.xml")));
}

TEST_F(FileDialogs, CancelFolderModeAndOptions) {
  QVFileDialog cancelled;
  ModalAnswers answers;
  // A rejected dialog must leave both result fields empty, so callers can test them for a cancel.
  answers.answer(QStringLiteral("QFileDialog"), QDialog::Rejected);
  cancelled.showDialog();
  EXPECT_TRUE(cancelled.m_selectedFile.isEmpty());
  EXPECT_TRUE(cancelled.m_selectedFiles.isEmpty());

  QVFileDialog folder;
  // Mode 2 has to arrive as Directory and accept mode 1 as AcceptSave. The name filter is set too,
  // to show that folder mode does not pass it on.
  folder.m_fileMode = 2;
  folder.m_acceptMode = 1;
  folder.m_nameFilter = QStringLiteral("*.xml");
  folder.m_bOptionEnabled = true;
  folder.m_option = QFileDialog::ShowDirsOnly;
  folder.m_directory = m_dir.path();
  answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(files->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_NE(files->nameFilters(), QStringList{QStringLiteral("*.xml")}) << "no filter in folder mode";
    choose(m_dir.filePath(QStringLiteral("Pictures")))(dialog);
  });
  folder.showDialog();
  // value(0) gives an empty string for an empty list, so a missing result fails the comparison
  // where at(0) would stop the program.
  EXPECT_EQ(folder.m_selectedFiles.value(0), m_dir.filePath(QStringLiteral("Pictures")));
}

// Calls verifySuffix directly on result fields filled by hand, so no dialog and no queued answer
// are needed. With "*.xml", a.xml stays, while a.txt, a.XML and the nameless .xml are cleared from
// both fields.
TEST_F(FileDialogs, SuffixCheckClearsTheChoiceWithANotice) {
  struct Case {
    const char* chosen;
    bool kept;
  };
  for (const Case& c : {Case{"a.xml", true}, Case{"a.txt", false}, Case{"a.XML", false}, Case{".xml", false}}) {
    SCOPED_TRACE(c.chosen);
    *Msg() << QStringLiteral("before");
    QVFileDialog helper;
    helper.m_nameFilter = QStringLiteral("*.xml");
    helper.m_selectedFile = m_dir.filePath(QString::fromLatin1(c.chosen));
    helper.m_selectedFiles = QStringList{helper.m_selectedFile};
    helper.verifySuffix();
    EXPECT_EQ(helper.m_selectedFile.isEmpty(), !c.kept);
    EXPECT_EQ(helper.m_selectedFiles.isEmpty(), !c.kept);
    // The text "before" was posted ahead of the check, so finding it still there proves that a
    // kept file raised no notice.
    EXPECT_EQ(qvtest::lastNoticeText(),
              c.kept ? QStringLiteral("before") : QStringLiteral("This file type is not supported."));
  }
  QVFileDialog nothingChosen;
  nothingChosen.m_nameFilter = QStringLiteral("*.xml");
  *Msg() << QStringLiteral("before");
  // The suffix rule by itself refuses an empty path with this filter, as the table above shows.
  // verifySuffix therefore has to treat an empty choice apart, or each cancelled dialog would end
  // in a notice.
  nothingChosen.verifySuffix();
  EXPECT_EQ(qvtest::lastNoticeText(), QStringLiteral("before")) << "nothing chosen: no notice";
}

// Drives one box through a right click, a cancel, a folder and two files. The steps build on each
// other: the entries and the signal count add up to the end.
TEST_F(FileDialogs, FileChoiceBoxEntriesAndFolder) {
  QvFileComboBox box;
  // The signature without arguments matters: Qt's own combo box signal of this name carries a
  // QString and would not match.
  QSignalSpy accepted(&box, SIGNAL(currentTextChanged()));
  ModalAnswers answers;

  QTest::mouseClick(&box, Qt::RightButton);
  EXPECT_EQ(answers.seen().size(), 0) << "a right click opens nothing";

  box.setCurrentDir(m_dir.path());
  answers.answer(QStringLiteral("QFileDialog"), QDialog::Rejected);
  QTest::mouseClick(&box, Qt::LeftButton);
  // A cancel adds no entry, keeps the start folder and sends no signal.
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.currentDir(), m_dir.path());
  EXPECT_EQ(accepted.count(), 0);

  answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
    EXPECT_EQ(QDir(qobject_cast<QFileDialog*>(dialog)->directory()).canonicalPath(),
              QDir(m_dir.path()).canonicalPath());
    choose(m_dir.filePath(QStringLiteral("Pictures")))(dialog);
  });
  box.setFileMode(QFileDialog::Directory);
  QTest::mouseClick(&box, Qt::LeftButton);
  ASSERT_EQ(box.count(), 1);
  EXPECT_EQ(box.currentDir(), box.itemText(0)) << "a folder becomes the next start";

  box.setFileMode(QFileDialog::ExistingFile);
  // The folder choice moved the start to Pictures; this puts it back to the folder that holds both
  // files.
  box.setCurrentDir(m_dir.path());
  for (const char* name : {"notes.txt", "devices.xml"}) {
    answers.answer(QStringLiteral("QFileDialog"), choose(m_dir.filePath(QString::fromLatin1(name))));
    QTest::mouseClick(&box, Qt::LeftButton);
  }
  // New entries go to the front and become current. Pictures, then notes.txt, then devices.xml
  // were chosen, so they now stand at 2, 1 and 0.
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.currentText(), m_dir.filePath(QStringLiteral("devices.xml")));
  EXPECT_EQ(box.itemText(1), m_dir.filePath(QStringLiteral("notes.txt")));
  EXPECT_EQ(box.currentDir(), m_dir.path()) << "a file's folder becomes the next start";
  // One signal for the folder and one for each file; the cancelled click adds none.
  EXPECT_EQ(accepted.count(), 3);
}

TEST_F(FileDialogs, FileChoiceBoxRefusesAnotherDisk) {
  QvFileComboBox box;
  // Turns on the disk check. Without a setCurrentDir call the start folder stays relative, so the
  // absolute path chosen below counts as another disk.
  box.setLocalFlag(true);
  box.setFileMode(QFileDialog::ExistingFile);
  QSignalSpy accepted(&box, SIGNAL(currentTextChanged()));
  ModalAnswers answers;
  // The current folder is still "."; every absolute path starts with "/".
  answers.answer(QStringLiteral("QFileDialog"), choose(m_dir.filePath(QStringLiteral("notes.txt"))));
  QTest::mouseClick(&box, Qt::LeftButton);
  // A refused path must leave the box as it was, with the notice as the only effect.
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(accepted.count(), 0);
  EXPECT_EQ(qvtest::lastNoticeText(), QStringLiteral("Choose a path on the same disk as the current folder."));
}

}  // namespace

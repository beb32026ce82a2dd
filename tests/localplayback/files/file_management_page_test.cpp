// The file management page offscreen over the sample group tree and real
// files in the picture and record folders of the test: the search request a
// tab builds from its criteria and the tree's choice, the search of deleted
// channels, the results in the current tab, deleting only after the
// operator said yes, saving elsewhere (one file, a refused name, several
// files into a folder), and opening a picture or a record.
#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QMenu>
#include <QSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "core/services/ServiceRegistry.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/ScopedService.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVVideoPlayerApi.h"
#include "device/TreeFixture.h"
#include "device/qvTreeModel.h"
#include "localplayback/files/FileManagementWork.h"
#include "localplayback/files/QVPictureView.h"
#include "localplayback/files/Widget_FileManagement.h"
#include "localplayback/files/Widget_FileSearch_Picture.h"
#include "localplayback/files/Widget_FileSearch_Video.h"
#include "localplayback/support/FileFolders.h"
#include "localplayback/support/TableTexts.h"
#include "support/TempDir.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/paging/Widget_FileSearch_Paging.h"
#include "widgets/controls/QvFileComboBox.h"
#include "widgets/picture/Widget_Menu_OpenPicture.h"
#include "widgets/video/Widget_Video.h"
#include "widgets/views/QvTreeView.h"

namespace {

// Records the files the page asks the single-file player to open.
class PlayerRecorder : public QVVideoPlayerApi {
 public:
  // Only the path is kept, in the order of the calls. Nothing is opened, so a record made of
  // filler bytes will do.
  void openVideo(const QString& path) override { opened << path; }
  QStringList opened;
};

// Each test gets a new page over its own temporary folders and its own copy of the sample tree.
// Most tests follow one course: write files, choose a row of the tree, search, then act on the
// thumbnails. The last entry of the notices tells how an action ended.
class FileManagementPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qvtest::preparePageTests(); }

  // The folders, the tree and its services are in place before the page is built, so the page can
  // use them from its constructor on.
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(lptest::useFileFolders(picture, video));
    qvtest::buildTree(tree, qvtest::sampleGroups(), qvtest::sampleChannels());
    // The tree is a member of the fixture, so the shared pointer gets a deleter that does nothing;
    // the default one would delete an object that is not on the heap. The one tree is installed
    // under both interfaces.
    ServiceRegistry::instance().install<QVTreeModelBase, QVGroupTreeLookupApi>(
        std::shared_ptr<qvTreeModel>(&tree, [](qvTreeModel*) {}));
    page = std::make_unique<Widget_FileManagement>();
    page->resize(1400, 900);
    page->show();
    // The tests send mouse events to the centres of cells, so the window has to be shown and laid
    // out before they begin.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  // The page goes first, while the services and the tree are still there. Left to the destructor
  // of the fixture, it would outlive both registrations.
  void TearDown() override {
    page.reset();
    ServiceRegistry::instance().remove<QVTreeModelBase>();
    ServiceRegistry::instance().remove<QVGroupTreeLookupApi>();
  }

  // A file of today at the hour, of the channel, in the type folder.
  QString picturePath(quint64 channel, int hour, const char* type = "Manual Capture") const {
    // Most tests leave the time range of the tab as the page set it and still expect their files
    // to be found. The files therefore carry today's date, and only the hour tells them apart.
    const QDateTime when(QDate::currentDate(), QTime(hour, 0, 0));
    // The first call fills %1 to %3 in one pass, the next two fill %4 and %5. Channel 22 at hour 8
    // on 1 January 2026 gives "Manual Capture/20260101/22_0_cam_20260101080000.png" below the
    // picture folder.
    return QStringLiteral("%1/%2/%3/%4_0_cam_%5.png")
        .arg(picture, QLatin1String(type), when.toString("yyyyMMdd"))
        .arg(channel)
        .arg(when.toString("yyyyMMddhhmmss"));
  }
  // A real image is written because one test opens it in the viewer and checks the size it is
  // shown at, which follows from these 64 by 48 pixels.
  QString writePicture(quint64 channel, int hour, const char* type = "Manual Capture") const {
    const QString path = picturePath(channel, hour, type);
    // QImage::save creates no folders, so the type and day folders must exist before it is called.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
  }
  QString writeRecord(quint64 channel, int hour) const {
    const QDateTime when(QDate::currentDate(), QTime(hour, 0, 0));
    // The first call takes two values here, so the channel is %3 and the time %4. The second field
    // of the name is 1, where a picture has 0.
    const QString path = QStringLiteral("%1/Manual Record/%2/%3_1_cam_%4.rf")
                             .arg(video, when.toString("yyyyMMdd"))
                             .arg(channel)
                             .arg(when.toString("yyyyMMddhhmmss"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is filler that no player could show. The tests using it need only a file that
    // the search finds by its place and name.
    file.write(QByteArray(30000, 'r'));
    return path;
  }

  // A click on the tree's row of that text, as the operator clicks it.
  void choose(const char* text) {
    // A failed assertion leaves only this helper, not the test that called it; the row's text in
    // the message tells which choice went wrong.
    const QModelIndex row = qvtest::findRow(*page->tree()->model(), QString::fromLatin1(text));
    ASSERT_TRUE(row.isValid()) << text;
    // Only the signal is sent. The view's selection and current row stay as they are, so a test
    // can rely on nothing but what the page does on the click.
    emit page->tree()->clicked(row);
  }
  static QPushButton* searchButton(Widget_FileSearch* tab) {
    return tab->findChild<QPushButton*>(QStringLiteral("tablebtn"));
  }
  // Clicks the tab's search button; the worker's waiting dialog is let be.
  static void search(Widget_FileSearch* tab) {
    // The empty answer leaves the dialog to close by itself when the worker is done. The click
    // returns after that, so callers can check the results on the next line. The object must live
    // until the click has returned.
    qvtest::ModalAnswers waits;
    waits.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    searchButton(tab)->click();
  }
  static void selectAll(QVPictureView* view) {
    // The loop ends at the first file without a cell, so it selects what the view shows at the
    // moment, which can be less than the whole result.
    for (int i = 0; i < view->files().size() && !view->cellRect(i).isNull(); ++i) {
      const QPoint at = view->cellRect(i).center();
      // The control key adds each cell to the selection instead of replacing it. The second button
      // argument is the state after the event: left still down on the press, none on the release.
      QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::ControlModifier);
      QApplication::sendEvent(view, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::ControlModifier);
      QApplication::sendEvent(view, &release);
    }
  }

  qvtest::TempDir dir;
  // Both paths are built from dir, so dir has to stay declared above them. Members are destroyed
  // in reverse order, which also keeps the tree alive longer than the page.
  const QString picture = QString::fromStdString(dir.file("picture"));
  const QString video = QString::fromStdString(dir.file("video"));
  qvTreeModel tree;
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  std::unique_ptr<Widget_FileManagement> page;
};


// The search comes first so that the labels of the choice, the thumbnails and the page numbers are
// filled when the texts are gathered.
TEST_F(FileManagementPageTest, EveryTextComesFromTheTable) {
  writePicture(22, 8);
  choose("Gate cam");
  search(page->pictureTab());
  // The tree's names, the chosen group and channel, the page numbers are
  // data.
  const QStringList data{"Gate cam", "1/1"};
  // The strings themselves are compared with an empty list, so a failure prints the texts that
  // were found outside the table.
  EXPECT_EQ(lptest::textsNotFromTheTable(page.get(), data), QStringList());
}

// Goes from refused searches to accepted ones. A refusal shows twice: as the last notice, and as a
// request count that has not grown.
TEST_F(FileManagementPageTest, TheSearchRequestFollowsTheCriteriaAndTheTree) {
  Widget_FileSearch* tab = page->pictureTab();
  QSignalSpy requests(tab, &Widget_FileSearch::searchFileRequest);
  auto* start = tab->findChild<QDateTimeEdit*>(QStringLiteral("m_pDateTimeEditStart"));
  auto* end = tab->findChild<QDateTimeEdit*>(QStringLiteral("m_pDateTimeEditEnd"));
  ASSERT_TRUE(start && end);

  // The button is clicked directly wherever a refusal is expected, since no worker starts and no
  // waiting dialog needs an answer.
  searchButton(tab)->click();
  EXPECT_EQ(notices->texts.last(), "T485") << "nothing chosen in the tree";
  choose("All");
  EXPECT_EQ(tab->findChild<QLabel*>("m_pLabChannel")->text(), "T643");
  searchButton(tab)->click();
  EXPECT_EQ(notices->texts.last(), "T485") << "only the top of the tree";
  EXPECT_EQ(requests.size(), 0);

  // This row is channel 22 in group 7, and the one click reaches both tabs. The labels and ids
  // checked below come from it.
  choose("Gate cam");
  EXPECT_EQ(page->recordTab()->channelId(), 22) << "both tabs hold the choice";
  EXPECT_EQ(tab->groupId(), 7);
  // The two sides of the limit: an end one second before the start is refused, while an end equal
  // to the start, set a few lines below, is sent.
  end->setDateTime(start->dateTime().addSecs(-1));
  searchButton(tab)->click();
  EXPECT_EQ(notices->texts.last(), "T641") << "the end a second before the start";
  EXPECT_EQ(requests.size(), 0);
  end->setDateTime(start->dateTime());
  search(tab);
  ASSERT_EQ(requests.size(), 1) << "equal times search";
  // The spy keeps the arguments as variants, so the request is copied out of the last signal. It
  // has to be read again after each new search.
  QVFileSearch sent = requests.last().at(0).value<QVFileSearch>();
  EXPECT_EQ(sent.searchIn, 0);
  EXPECT_EQ(sent.fileKind, 0);
  EXPECT_EQ(sent.subType, 0);
  EXPECT_EQ(sent.channelIds, QVector<quint64>{22});
  EXPECT_EQ(sent.startTime.year, start->date().year());
  // The end was set equal to the start, so this also requires the start the page proposes to lie
  // on a full minute.
  EXPECT_EQ(sent.endTime.second, 0);

  choose("Lobby");
  EXPECT_EQ(tab->findChild<QLabel*>("m_pLabDevice")->text(), "Lobby");
  EXPECT_EQ(tab->findChild<QLabel*>("m_pLabChannel")->text(), "T4881");
  auto* type = tab->findChild<QComboBox*>(QStringLiteral("m_pComSearchType"));
  // The position in the box is not the value sent: position 2 goes out as sub type 3, and the
  // untouched box went out as 0 above.
  type->setCurrentIndex(2);  // alarm
  search(tab);
  sent = requests.last().at(0).value<QVFileSearch>();
  EXPECT_EQ(sent.subType, 3);
  EXPECT_EQ(tab->subType(), 3);
  EXPECT_EQ(sent.channelIds, (QVector<quint64>{23, 20, 21})) << "every channel below the group in tree order, nested ones too";

  // A channel removed from the tree (with its group) after it was chosen.
  choose("Gate cam");
  // The tab still holds the choice of channel 22, but the tree no longer has it. The search must
  // look the choice up again at the click and refuse it like no choice at all.
  tree.delGroup(7, true);
  const int before = requests.size();
  searchButton(tab)->click();
  EXPECT_EQ(notices->texts.last(), "T485");
  EXPECT_EQ(requests.size(), before);
}

// Channel 22 is in the sample tree and channel 77 is not. Their files differ only in channel and
// hour, so the tree alone decides which one counts as deleted.
TEST_F(FileManagementPageTest, DeletedChannelsAreSearchedWithTheTreeOff) {
  const QString kept = writePicture(22, 9);
  const QString orphan = writePicture(77, 10);
  Widget_FileSearch* pictures = page->pictureTab();
  auto* searchIn = pictures->findChild<QComboBox*>(QStringLiteral("m_pComSearch"));
  searchIn->setCurrentIndex(1);
  EXPECT_FALSE(page->tree()->isEnabled()) << "the tree's choice does not apply";
  // Whether the tree is enabled follows the setting of the tab in front, so it changes with the
  // tab although the picture tab keeps searching deleted channels.
  page->tabs()->setCurrentIndex(1);
  EXPECT_TRUE(page->tree()->isEnabled()) << "the record tab searches the chosen item";
  page->tabs()->setCurrentIndex(0);
  EXPECT_FALSE(page->tree()->isEnabled());

  search(pictures);
  EXPECT_EQ(pictures->pictureView()->files(), QStringList{orphan}) << "a channel of the tree is not deleted";
  EXPECT_EQ(pictures->paging()->pageCount(), 1);
  Q_UNUSED(kept);
  searchIn->setCurrentIndex(0);
  EXPECT_TRUE(page->tree()->isEnabled());
}

// The picture and the record have the same channel and hour, so only the tab that searches can
// decide which of them is found.
TEST_F(FileManagementPageTest, ResultsGoToTheCurrentTab) {
  writePicture(22, 8);
  const QString record = writeRecord(22, 8);
  choose("Gate cam");
  search(page->pictureTab());
  EXPECT_EQ(page->pictureTab()->pictureView()->files().size(), 1);
  EXPECT_EQ(page->pictureTab()->pictureView()->viewType(), 0u);

  page->tabs()->setCurrentIndex(1);
  // No new choice is needed, because the click on the tree before the first search was given to
  // both tabs.
  search(page->recordTab());
  EXPECT_EQ(page->recordTab()->pictureView()->files(), QStringList{record});
  EXPECT_NE(page->recordTab()->pictureView()->viewType(), 0u) << "a record view";
  EXPECT_EQ(page->pictureTab()->pictureView()->files().size(), 1) << "the other tab keeps its results";

  // This channel has no files. An empty result must also clear what the search before it left: the
  // thumbnails, the current page and the page selector.
  choose("Door cam");
  search(page->recordTab());
  EXPECT_EQ(notices->texts.last(), "T644");
  EXPECT_TRUE(page->recordTab()->pictureView()->files().isEmpty());
  EXPECT_EQ(page->recordTab()->pictureView()->curPage(), -1);
  EXPECT_EQ(page->recordTab()->paging()->findChild<QSpinBox*>(QStringLiteral("spinBox"))->value(), 0)
      << "the page selector is reset";
}

// The same selection is first refused, then agreed to. In the question, a result of -1 leaves the
// files and 0 deletes them.
TEST_F(FileManagementPageTest, DeletingAsksFirst) {
  const QString one = writePicture(22, 8);
  const QString two = writePicture(22, 9);
  const QString three = writePicture(22, 10);
  choose("Gate cam");
  search(page->pictureTab());
  QVPictureView* view = page->pictureTab()->pictureView();
  ASSERT_EQ(view->files().size(), 3);

  {
    qvtest::ModalAnswers none;  // nothing selected: no question, nothing deleted
    page->findChild<QAbstractButton*>(QStringLiteral("m_pDeleteBtn"))->click();
  }
  selectAll(view);
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("deleteFilesQuestion"), [](QDialog* dialog) {
      dialog->done(-1);
    });
    page->findChild<QAbstractButton*>(QStringLiteral("m_pDeleteBtn"))->click();
    // The question is the only dialog seen. A waiting dialog here would mean that the worker had
    // started in spite of the refusal.
    EXPECT_EQ(answers.seen().size(), 1);
  }
  EXPECT_TRUE(QFileInfo::exists(one) && QFileInfo::exists(two) && QFileInfo::exists(three)) << "Cancel keeps them";
  EXPECT_EQ(view->files().size(), 3);

  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("deleteFilesQuestion"), [](QDialog* dialog) {
      bool asked = false;
      // The result of each label is joined to the earlier ones, so the other labels of the dialog
      // cannot undo a match.
      for (const QLabel* label : dialog->findChildren<QLabel*>()) asked = asked || label->text() == "T4883";
      EXPECT_TRUE(asked) << "the question counts the files";
      dialog->done(0);
    });
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    // The menu's entries are reached by position, 2 for delete and 3 for save as. A new entry
    // above them shifts both, here and in the test of saving.
    view->contextMenu()->actions().at(2)->trigger();  // the menu's delete
  }
  EXPECT_FALSE(QFileInfo::exists(one) || QFileInfo::exists(two) || QFileInfo::exists(three));
  EXPECT_TRUE(view->files().isEmpty()) << "the thumbnails go with the files";
  EXPECT_EQ(notices->texts.last(), "T636");
}

TEST_F(FileManagementPageTest, TheOnlySelectedEntryThatCannotBeDeletedIsToldAsFailed) {
  const QString stuck = writePicture(22, 8);
  choose("Gate cam");
  search(page->pictureTab());
  QVPictureView* view = page->pictureTab()->pictureView();
  ASSERT_EQ(view->files(), QStringList{stuck});
  selectAll(view);
  // The entry became a folder with something in it since the search: it
  // cannot be deleted, whoever runs the test.
  ASSERT_TRUE(QFile::remove(stuck));
  // The view still lists the path from the search, but a folder now stands there. Removing a file
  // fails on a folder, and an empty folder would be easier to remove than one that holds a file.
  ASSERT_TRUE(QDir().mkpath(stuck));
  QFile inside(stuck + "/inside.txt");
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("deleteFilesQuestion"), [](QDialog* dialog) { dialog->done(0); });
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    page->findChild<QAbstractButton*>(QStringLiteral("m_pDeleteBtn"))->click();
    // The waiting dialog is seen as well this time, so the list is filtered by the name of the
    // question before it is counted.
    EXPECT_EQ(answers.seen().filter(QStringLiteral("#deleteFilesQuestion")).size(), 1) << "asked first";
  }
  EXPECT_TRUE(QFileInfo::exists(stuck + "/inside.txt"));
  // Reading the last entry of an empty list is not allowed, so the test stops here if no notice
  // came.
  ASSERT_FALSE(notices->texts.isEmpty());
  EXPECT_EQ(notices->texts.last(), "T4840") << "told as failed, not as deleted (T636)";
}

// The steps build on each other: the selection made for one step is still used by the next, and
// each ends with a look at the list the tab hands on for copying.
TEST_F(FileManagementPageTest, SavingElsewhere) {
  const QString one = writePicture(22, 8);
  const QString two = writePicture(22, 9);
  const QString three = writePicture(22, 10);
  const QString record = writeRecord(22, 11);
  choose("Gate cam");
  Widget_FileSearch* pictures = page->pictureTab();
  search(pictures);
  QVPictureView* view = pictures->pictureView();
  const QString target = QString::fromStdString(dir.file("elsewhere/copy.png"));
  QDir().mkpath(QFileInfo(target).path());

  {
    qvtest::ModalAnswers none;  // nothing selected: no dialog
    page->findChild<QAbstractButton*>(QStringLiteral("m_pSaveAsBtn"))->click();
  }
  // The cells follow the hours of the files, so cell 0 is the picture of 8, cell 1 that of 9 and
  // cell 2 that of 10.
  const QPoint first = view->cellRect(1).center();
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, first);
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(QDir(files->directory()).canonicalPath(), QFileInfo(two).dir().canonicalPath())
          << "it opens beside the file";
      EXPECT_EQ(files->nameFilters(), (QStringList{"*.png", "*.bmp", "*.jpg", "*.tiff"}));
      // replace() changes the string in place, so it works on a copy and target keeps its name for
      // the next step. An ending outside the offered filters is refused, and the list of files
      // stays empty.
      files->selectFile(QString(target).replace(".png", ".txt"));
      dialog->accept();
    });
    page->findChild<QAbstractButton*>(QStringLiteral("m_pSaveAsBtn"))->click();
  }
  EXPECT_EQ(notices->texts.last(), "T112") << "a name of another kind";
  EXPECT_TRUE(pictures->getSelectFiles().isEmpty());
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
      qobject_cast<QFileDialog*>(dialog)->selectFile(target);
      dialog->accept();
    });
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    // Nothing was clicked since the refused name, so this also shows that the refusal left the
    // selection alone.
    view->contextMenu()->actions().at(3)->trigger();  // the menu's save as
  }
  // The files come first, in the order they were selected, and the target is the last entry. The
  // worker takes its list in the same form.
  EXPECT_EQ(pictures->getSelectFiles(), (QStringList{two, target}));
  EXPECT_TRUE(QFileInfo::exists(target));

  // Three files, the third selected first: the folder comes last.
  const QString folder = QString::fromStdString(dir.file("many"));
  QDir().mkpath(folder);
  // The plain click drops the old selection; otherwise the picture of 9 would still come first.
  // The clicks with the control key then add cells 0 and 1, which gives the order 10, 8, 9.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->cellRect(2).center());
  QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, view->cellRect(0).center());
  QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, view->cellRect(1).center());
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
      files->setDirectory(folder);
      files->selectFile(folder);
      dialog->accept();
    });
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    page->findChild<QAbstractButton*>(QStringLiteral("m_pSaveAsBtn"))->click();
  }
  EXPECT_EQ(pictures->getSelectFiles(), (QStringList{three, one, two, folder}));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);

  // One record to a name ending in mp4: the worker is asked to convert it,
  // which needs the device of its channel (not logged in here).
  page->tabs()->setCurrentIndex(1);
  Widget_FileSearch* records = page->recordTab();
  search(records);
  QTest::mouseClick(records->pictureView(), Qt::LeftButton, Qt::NoModifier,
                    records->pictureView()->cellRect(0).center());
  const QString converted = QString::fromStdString(dir.file("elsewhere/clip.mp4"));
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("QFileDialog"), [&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      EXPECT_EQ(files->nameFilters(), (QStringList{"*.rf", "*.mp4", "*.avi"}));
      files->selectFile(converted);
      dialog->accept();
    });
    // No answer is given for a waiting dialog, because the conversion is refused before there is
    // anything to wait for.
    page->findChild<QAbstractButton*>(QStringLiteral("m_pSaveAsBtn"))->click();
  }
  // The list is filled here although nothing was written, unlike after the refused name: this
  // request got as far as the worker.
  EXPECT_EQ(records->getSelectFiles(), (QStringList{record, converted}));
  EXPECT_EQ(notices->texts.last(), "T634") << "no device to convert with";
  EXPECT_FALSE(QFileInfo::exists(converted));
}

TEST_F(FileManagementPageTest, PicturesOpenInTheViewerRecordsInThePlayer) {
  const QString shot = writePicture(22, 8);
  const QString record = writeRecord(22, 9);
  // The recorder must be in place before the double click on the record, and it leaves the
  // registry at the end of this test.
  qvtest::ScopedService<QVVideoPlayerApi, PlayerRecorder> player;
  choose("Gate cam");
  search(page->pictureTab());
  QVPictureView* view = page->pictureTab()->pictureView();
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("pictureViewer"), [&](QDialog* dialog) {
      auto* viewer = dialog->findChild<Widget_Menu_OpenPicture*>();
      ASSERT_NE(viewer, nullptr);
      EXPECT_EQ(viewer->fileBox()->currentText(), shot);
      const QPixmap shown = viewer->pictureLabel()->pixmap(Qt::ReturnByValue);
      ASSERT_FALSE(shown.isNull());
      // The picture grows with its proportions kept until its height is 550: 550 / 48 is about
      // 11.46, and 64 times that is 733.3, cut to 733.
      EXPECT_EQ(shown.size(), QSize(733, 550));
      dialog->done(-1);
    });
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, view->cellRect(0).center());
  }
  page->tabs()->setCurrentIndex(1);
  search(page->recordTab());
  QVPictureView* records = page->recordTab()->pictureView();
  // A record opens no dialog of the page. The double click hands its path to the player service,
  // where the recorder keeps it.
  QTest::mouseDClick(records, Qt::LeftButton, Qt::NoModifier, records->cellRect(0).center());
  EXPECT_EQ(player->opened, QStringList{record});
}

}  // namespace

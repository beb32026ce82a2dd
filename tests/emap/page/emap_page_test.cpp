// The e-map page's parts offscreen: the control bar's buttons for each mode
// and each pressed object; the map selector adding, modifying and deleting
// maps through its dialog over a database made from default.db (pictures
// named by map ID in the map folder with mode 0644, whatever name was typed;
// the own name no duplicate; a failed attempt handing nothing on; a new
// picture in place before the old one goes), read back with sqlite3; the
// hot region dialog's cells and the object dialog's colour and icon.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/ScopedRegistry.h"
#include "emap/EmapTestTree.h"
#include "emap/canvas/QVEditEmapWidget.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/dialogs/Widget_emap_addHotRegion.h"
#include "emap/dialogs/Widget_emap_modify_object.h"
#include "core/tree/qvTreeModelProxy.h"
#include "emap/QVEmapPage.h"
#include "emap/panel/QVConfigEmapWidget.h"
#include "emap/selector/QVAddEmapWidget.h"
#include "emap/selector/QVEmapMapTile.h"
#include "emap/selector/QVSelMapWidget.h"
#include "support/TempDir.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace qvtest {
namespace {

// ---- The control bar -------------------------------------------------------

const QStringList kObjectButtons{"m_pBtnAddMap", "m_pBtnEditCh", "m_pBtnDelCh", "m_pBtnEditMap", "m_pBtnDelMap",
                                 "m_pBtnClearAlarm", "m_pBtnBack"};

// Tests isHidden rather than isVisible because the panels here are not shown, and a child of an
// unshown parent is not visible whatever its own state. The result follows the order of
// kObjectButtons, which the expected lists have to keep. A button that cannot be found is left out
// like a hidden one.
QStringList shownButtons(const QVConfigEmapWidget& panel) {
  QStringList shown;
  for (const QString& name : kObjectButtons)
    if (QWidget* button = panel.findChild<QWidget*>(name); button && !button->isHidden()) shown << name;
  return shown;
}

class EmapPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePageTests(); }
  TestDatabase db;
};

// The buttons depend on two inputs, the panel's mode and the kind of object last pressed, and also
// on what was shown before. The table therefore starts from new panels, and the steps after it run
// through one panel in sequence.
TEST_F(EmapPanelTest, ButtonsFollowTheModeAndThePressedObject) {
  QVConfigEmapWidget panel(nullptr, db.wrap());
  QVEmap map(QStringLiteral("Lobby"), QString());
  panel.initEditEmapWidget(&map, 800, 600);
  EXPECT_EQ(shownButtons(panel), (QStringList{"m_pBtnAddMap", "m_pBtnBack"}));
  EXPECT_EQ(panel.modeButton()->text(), QStringLiteral("Preview"));
  EXPECT_TRUE(panel.canvas()->m_bEditMode);

  // In flag, 0 stands for a pressed hot spot and 1 for a hot region. The values -1 and 7 match
  // neither and leave the object buttons hidden.
  struct Row {
    bool edit;
    int flag;
    QStringList shown;  // from the state of a new panel
  };
  const Row rows[] = {
      {true, 0, {"m_pBtnAddMap", "m_pBtnEditCh", "m_pBtnDelCh", "m_pBtnBack"}},
      {true, 1, {"m_pBtnAddMap", "m_pBtnEditMap", "m_pBtnDelMap", "m_pBtnBack"}},
      {true, -1, {"m_pBtnAddMap", "m_pBtnBack"}},
      {true, 7, {"m_pBtnAddMap", "m_pBtnBack"}},
      {false, 0, {"m_pBtnBack"}},
      {false, -1, {"m_pBtnBack"}},
  };
  for (const Row& row : rows) {
    // A new panel per row, because a call changes the buttons relative to their present state and
    // one row would otherwise colour the next.
    QVConfigEmapWidget fresh(nullptr, db.wrap());
    fresh.initEditEmapWidget(&map, 800, 600);
    fresh.showEditEmapObjectButtonResp(row.edit, row.flag);
    EXPECT_EQ(shownButtons(fresh), row.shown) << row.edit << " " << row.flag;
  }

  // A hot spot, then a hot region: the other kind's buttons go.
  panel.showEditEmapObjectButtonResp(true, 0);
  panel.showEditEmapObjectButtonResp(true, 1);
  // The hot spot's pair, m_pBtnEditCh and m_pBtnDelCh, was shown by the call before and has to
  // disappear again.
  EXPECT_EQ(shownButtons(panel), (QStringList{"m_pBtnAddMap", "m_pBtnEditMap", "m_pBtnDelMap", "m_pBtnBack"}));

  // Preview: only clear alarms (and the mode button); the pressed object
  // changes nothing of that.
  QTest::mouseClick(panel.modeButton(), Qt::LeftButton);
  EXPECT_FALSE(panel.canvas()->m_bEditMode);
  EXPECT_EQ(panel.modeButton()->text(), QStringLiteral("T1201"));
  EXPECT_EQ(shownButtons(panel), (QStringList{"m_pBtnClearAlarm"}));
  // On a new panel the same call with edit false leaves Back showing; here Back is already hidden
  // and stays so. The call does not bring it back, which keeps the preview bar unchanged when an
  // object is pressed.
  panel.showEditEmapObjectButtonResp(false, 0);
  panel.showEditEmapObjectButtonResp(false, -1);
  EXPECT_EQ(shownButtons(panel), (QStringList{"m_pBtnClearAlarm"}));

  // Back to editing: Back and add show again, the object buttons keep
  // their state, clear alarms goes.
  QTest::mouseClick(panel.modeButton(), Qt::LeftButton);
  EXPECT_TRUE(panel.canvas()->m_bEditMode);
  EXPECT_EQ(panel.modeButton()->text(), QStringLiteral("T1202"));
  // The edit and delete buttons of the region were showing before the preview. Entering it hid
  // them, and returning to edit mode does not restore them.
  EXPECT_EQ(shownButtons(panel), (QStringList{"m_pBtnAddMap", "m_pBtnBack"}));
}

// The panel does not switch panes itself. It hands its m_pPrevWidget out with the signal, and the
// receiver decides what to do; here a bare widget stands in for the pane.
TEST_F(EmapPanelTest, BackAsksForThePreviousPane) {
  QVConfigEmapWidget panel(nullptr, db.wrap());
  QWidget previous;
  panel.m_pPrevWidget = &previous;
  QVEmap map(QStringLiteral("Lobby"), QString());
  panel.initEditEmapWidget(&map, 800, 600);
  QSignalSpy back(&panel, &QVConfigEmapWidget::onBackReq);
  QTest::mouseClick(panel.findChild<QWidget*>(QStringLiteral("m_pBtnBack")), Qt::LeftButton);
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back[0][0].value<QWidget*>(), &previous);
}

// ---- The map selector and the map dialog -----------------------------------

class EmapSelectorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    preparePageTests();
    // The spies keep the maps the signals carry.
    qRegisterMetaType<QVEmap*>("QVEmap*");
  }
  void SetUp() override {
    // The trailing slash belongs to the folder's value, since paths are formed by appending the
    // file name directly, as in folder + "7" + ".png". The folder is not created here.
    folder = QString::fromStdString(dir.file("E-Map")) + QLatin1Char('/');
    // Notices go to a recorder for the length of a test, so a test can check that none was raised.
    registry.install<QVNoticeApi>(notices);
  }

  // Pictures are written outside the map folder, so a file found in that folder was put there by
  // the code under test. The image format follows the suffix of the name given.
  QString picture(const QString& name, const QColor& colour = Qt::red) {
    const QString path = QString::fromStdString(outside.file(name.toStdString()));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // Plays the operator in the map dialog: a name, the pictures, confirm.
  // A dialog that stays open records its prompt and is cancelled.
  ModalAnswers::Action fill(const QString& name, const QStringList& files, QString* prompt = nullptr) {
    // Name and files are captured by value because the action runs later, inside the dialog's
    // modal loop, when the caller's temporaries are gone. The prompt is a plain pointer, so its
    // target must outlive the scripted answers.
    return [name, files, prompt](QDialog* dialog) {
      auto* body = dialog->findChild<QVAddEmapWidget*>();
      ASSERT_NE(body, nullptr);
      // A null name leaves the text the dialog opened with, while an empty but non-null one clears
      // it. That is why the empty-name case passes QString("") and not QString().
      if (!name.isNull()) body->nameEdit()->setText(name);
      body->setChosenFiles(files);
      QTest::mouseClick(body->confirmButton(), Qt::LeftButton);
      // A successful confirm has closed the dialog by now. One still visible has refused the
      // input, and it must be ended here, or the modal call that opened it would not return and
      // the test would hang.
      if (dialog->isVisible()) {
        if (prompt) *prompt = body->lastPrompt();
        dialog->done(-1);
      }
    };
  }
  QString rows(const QString& sql) { return sqlite3(db.path(), sql).rows().join(QLatin1Char(';')); }
  // Lists files alone, sorted by name. A folder that does not exist yields an empty list too, so a
  // check for no files also holds before the first picture is copied.
  QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

  // Declared ahead of the model, whose initialiser takes db.wrap(); in reverse order of
  // destruction the model goes first.
  TestDatabase db;
  TempDir dir;
  TempDir outside;
  QString folder;
  ScopedRegistry registry;
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();
  EmapTestTree tree;
  QVEMapsModel model{nullptr, db.wrap()};
};

TEST_F(EmapSelectorTest, AddedMapsKeepTheirPicturesUnderTheirIds) {
  QVSelMapWidget selector(nullptr, &model, folder);
  EXPECT_TRUE(selector.tiles().isEmpty());
  {
    // The answers are scripted before addMaps is called, since that call blocks in the dialog
    // until an answer has closed it.
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Lobby"), {picture("lobby.png")}));
    selector.addMaps();
  }
  ASSERT_EQ(model.toList().size(), 1);
  QVEmap* lobby = model.toList()[0];
  // The file is named by the row's ID, so the final path can be known no sooner than the insert
  // has given the map its ID.
  const QString lobbyPath = folder + QString::number(lobby->ID) + QStringLiteral(".png");
  EXPECT_EQ(lobby->Path, lobbyPath);
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, Path FROM TEmap")), QStringLiteral("Lobby|") + lobbyPath);
  // rw for the owner, r for the others.
  EXPECT_EQ(QFileInfo(lobbyPath).permissions(), QFileDevice::Permissions(0x6604));
  ASSERT_NE(selector.tileOf(lobby), nullptr);
  EXPECT_EQ(selector.tileOf(lobby)->nameText(), QStringLiteral("Lobby"));

  // Three pictures under one name; a typed name that climbs out of the
  // folder is only a name.
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"),
                   fill(QStringLiteral("Hall"), {picture("a.png"), picture("b.jpg"), picture("c.png")}));
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("../../escape"), {picture("d.png")}));
    // The first call adds three maps from one dialog, the second adds one, so both numbering and
    // the plain name are covered.
    selector.addMaps();
    selector.addMaps();
  }
  QStringList names;
  QStringList expectedFiles;
  for (const QVEmap* map : model.toList()) {
    names << map->Name;
    expectedFiles << QFileInfo(map->Path).fileName();
    // Appending a dummy name and taking the path of that file strips the trailing slash, which
    // makes both sides comparable.
    EXPECT_EQ(QFileInfo(map->Path).absolutePath(), QFileInfo(folder + "x").absolutePath()) << map->Path.toStdString();
    EXPECT_TRUE(QFile::exists(map->Path));
    EXPECT_NE(selector.tileOf(map), nullptr);
  }
  // With one picture the name is kept as typed; with three, Hall becomes Hall(0), Hall(1) and
  // Hall(2).
  EXPECT_EQ(names, (QStringList{"Lobby", "Hall(0)", "Hall(1)", "Hall(2)", "../../escape"}));
  expectedFiles.sort();
  EXPECT_EQ(folderFiles(), expectedFiles);
  // Checks the place a picture would have reached if the typed name had become part of its path.
  EXPECT_FALSE(QFile::exists(QFileInfo(folder + "../../escape.png").absoluteFilePath()));
  // Index 2 is Hall(1), made from b.jpg: the suffix comes from the chosen file and not from a
  // fixed format.
  EXPECT_EQ(QFileInfo(model.toList()[2]->Path).suffix(), QStringLiteral("jpg"));
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM TEmap")), QStringLiteral("5"));
}

TEST_F(EmapSelectorTest, AnAttemptThatStopsHandsNothingOn) {
  QVSelMapWidget selector(nullptr, &model, folder);
  // Takes the name that the second of two pictures called Hall would get, so the clash appears
  // after the first name has passed its check.
  QVEmap* hall = new QVEmap(QStringLiteral("Hall(1)"), QString());
  ASSERT_TRUE(model.addEmap(hall));
  QString emptyName, noPicture, taken, unreadable;
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), fill(QString(""), {picture("a.png")}, &emptyName));
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Hall"), {}, &noPicture));
    // Hall(1) is taken: nothing of the attempt is kept, not even Hall(0).
    answers.answer(QStringLiteral("Dialog_Base"),
                   fill(QStringLiteral("Hall"), {picture("a.png"), picture("b.png")}, &taken));
    answers.answer(QStringLiteral("Dialog_Base"),
                   fill(QStringLiteral("Gone"), {outside.file("missing.png").c_str()}, &unreadable));
    // One call for each scripted answer; the four dialogs open one after the other.
    for (int i = 0; i < 4; ++i) selector.addMaps();
  }
  EXPECT_EQ(emptyName, QStringLiteral("T1195"));
  EXPECT_EQ(noPicture, QStringLiteral("T1196"));
  EXPECT_EQ(taken, QStringLiteral("T1197"));
  EXPECT_EQ(unreadable, QString());  // stops without a notice
  EXPECT_TRUE(notices->texts.isEmpty());
  EXPECT_EQ(model.toList().size(), 1);
  // No picture may be left behind by a stopped attempt, even where the first of two names was
  // free.
  EXPECT_TRUE(folderFiles().isEmpty());

  // The same dialog: a stopped attempt, then one that succeeds, hands on
  // only the second attempt's map.
  QVAddEmapWidget dialog(nullptr, nullptr, &model, folder);
  QSignalSpy done(&dialog, &QVAddEmapWidget::doneRequest);
  dialog.nameEdit()->setText(QStringLiteral("Hall"));
  dialog.setChosenFiles({picture("a.png"), picture("b.png")});
  dialog.addEmap();
  EXPECT_TRUE(dialog.m_result.isEmpty());
  // The chosen files remain set from the first attempt; only the name changes before the second
  // one.
  dialog.nameEdit()->setText(QStringLiteral("Yard"));
  dialog.addEmap();
  ASSERT_EQ(done.size(), 1);
  // Two pictures give two records. Had the refused attempt left Hall(0) behind, there would be
  // three.
  ASSERT_EQ(dialog.m_result.size(), 2);
  EXPECT_EQ(dialog.m_result[0]->Name, QStringLiteral("Yard(0)"));
  EXPECT_EQ(folderFiles().size(), 2);
}

TEST_F(EmapSelectorTest, ModifyRenamesAndReplacesThePictureSafely) {
  QVSelMapWidget selector(nullptr, &model, folder);
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Lobby"), {picture("lobby.png")}));
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Hall"), {picture("hall.png")}));
    selector.addMaps();
    selector.addMaps();
  }
  ASSERT_EQ(model.toList().size(), 2);
  QVEmap* lobby = model.toList()[0];
  QVEmapMapTile* tile = selector.tileOf(lobby);
  // Copied before the change, because lobby->Path is rewritten when the new picture takes over and
  // the old location would be lost to the check below.
  const QString oldPath = lobby->Path;
  QString prompt;
  {
    ModalAnswers answers;
    // Unchanged: its own name is no duplicate.
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Lobby"), {}));
    // Another map's name is.
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Hall"), {}, &prompt));
    // The first call confirms the map's own name without a picture, the second tries the other
    // map's name and is refused.
    selector.modifyMap(tile);
    selector.modifyMap(tile);
  }
  EXPECT_EQ(prompt, QStringLiteral("T1197"));
  EXPECT_EQ(lobby->Name, QStringLiteral("Lobby"));

  // A new picture of another kind: the old file goes once the new one is
  // in place; the name changes in the tile and the row.
  const QString jpeg = picture("new.jpg", Qt::blue);
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Entrance"), {jpeg}));
    selector.modifyMap(tile);
  }
  const QString newPath = folder + QString::number(lobby->ID) + QStringLiteral(".jpg");
  EXPECT_EQ(lobby->Path, newPath);
  EXPECT_FALSE(QFile::exists(oldPath));
  // JPEG is lossy, so the pixel is compared with the decoded source file and not with pure blue.
  EXPECT_EQ(QImage(newPath).pixelColor(5, 5).blue(), QImage(jpeg).pixelColor(5, 5).blue());
  EXPECT_EQ(tile->nameText(), QStringLiteral("Entrance"));
  EXPECT_EQ(tile->picturePath(), newPath);
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, Path FROM TEmap WHERE ID = %1").arg(lobby->ID)),
            QStringLiteral("Entrance|") + newPath);
  // The other map's picture must survive the clean-up of the old file.
  EXPECT_TRUE(QFile::exists(model.toList()[1]->Path));

  // The same kind again replaces the file of that name; an unreadable new
  // picture keeps the old one.
  const QString png = picture("again.png", Qt::green);
  // A path at which no file was written, used to make the copy fail.
  const QString missing = QString::fromStdString(outside.file("missing.png"));
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Entrance"), {png}));
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Entrance"), {missing}));
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Entrance"), {png}));
    // Three changes in a row: the first turns .jpg into .png and drops the old file, the second
    // fails on the missing picture and must keep the .png, and the third writes over a file of the
    // very name it is about to use. In that last case, removing the old path afterwards would
    // delete the new picture.
    selector.modifyMap(tile);
    selector.modifyMap(tile);
    selector.modifyMap(tile);
  }
  const QString pngPath = folder + QString::number(lobby->ID) + QStringLiteral(".png");
  EXPECT_EQ(lobby->Path, pngPath);
  EXPECT_TRUE(QFile::exists(pngPath));
  EXPECT_FALSE(QFile::exists(newPath));
  EXPECT_EQ(folderFiles().size(), 2);  // Lobby's and Hall's, nothing staged left
}

TEST_F(EmapSelectorTest, DeleteAsksThenRemovesTheMapAndKeepsItsPicture) {
  QVSelMapWidget selector(nullptr, &model, folder);
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), fill(QStringLiteral("Lobby"), {picture("lobby.png")}));
    selector.addMaps();
  }
  // value(0) gives a null pointer for an empty list, where an index access would run past its end,
  // so the ASSERT below can stop the test.
  QVEmap* lobby = model.toList().value(0);
  ASSERT_NE(lobby, nullptr);
  // Path and ID are copied while the map is still listed; the checks after the delete then need
  // not read a record the model has let go.
  const QString path = lobby->Path;
  const quint64 id = lobby->ID;
  QVEmapMapTile* tile = selector.tileOf(lobby);
  {
    ModalAnswers answers;
    // The question is answered with -1, which cancels: the tile stays. The second round answers 0,
    // which confirms.
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    selector.deleteMap(tile);
  }
  EXPECT_EQ(selector.tiles().size(), 1);
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    selector.deleteMap(tile);
  }
  EXPECT_TRUE(selector.tiles().isEmpty());
  EXPECT_TRUE(model.toList().isEmpty());
  // The row is deleted through the queue, after the tile and the model's entry have already gone.
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM TEmap WHERE ID = %1").arg(id)), QStringLiteral("0"));
  EXPECT_TRUE(QFile::exists(path));
}

// The map is in the model before the selector is built, so its tile comes from the constructor and
// not from the add dialog.
TEST_F(EmapSelectorTest, ALeftPressOnTheAddTileAndADoubleClickOnAMapTile) {
  QVEmap* lobby = new QVEmap(QStringLiteral("Lobby"), picture("lobby.png"));
  ASSERT_TRUE(model.addEmap(lobby));
  QVSelMapWidget selector(nullptr, &model, folder);
  selector.show();
  QSignalSpy open(&selector, &QVSelMapWidget::openEmapEdit);
  QTest::mouseDClick(selector.tileOf(lobby), Qt::RightButton);
  EXPECT_EQ(open.size(), 0);
  QTest::mouseDClick(selector.tileOf(lobby), Qt::LeftButton);
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(open[0][0].value<QVEmap*>(), lobby);
  // The selector names no pane to return to. The page fills that in, as the test of the stack
  // below shows for the same null argument.
  EXPECT_EQ(open[0][1].value<QWidget*>(), nullptr);
  {
    ModalAnswers answers;
    // A single answer is scripted, for the dialog that the left press opens; the right press is
    // expected to open none.
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    QTest::mousePress(selector.addTile(), Qt::RightButton);  // nothing
    QTest::mousePress(selector.addTile(), Qt::LeftButton);
  }
}

// ---- The page's stack --------------------------------------------------------

TEST_F(EmapSelectorTest, PanelsStackAndBackReturnsToThePaneBelow) {
  QVEmap* lobby = new QVEmap(QStringLiteral("Lobby"), picture("lobby.png"));
  QVEmap* hall = new QVEmap(QStringLiteral("Hall"), picture("hall.png"));
  ASSERT_TRUE(model.addEmap(lobby));
  ASSERT_TRUE(model.addEmap(hall));
  QVEmapPage page(nullptr, &model, db.wrap(), folder);
  page.resize(1000, 700);
  page.show();
  QStackedWidget* stack = page.stack();
  EXPECT_EQ(stack->currentWidget(), page.selectorPane());
  // A tree click while the selector shows reaches no panel.
  QSignalSpy treeClicks(&page, &QVEmapPage::onTreeChannelSig);
  // The page passes tree clicks on to a panel, and at this point the selector is the current pane.
  page.pressTreeChannel(page.proxy()->index(0, 0));
  EXPECT_EQ(treeClicks.size(), 0);

  // The signals are emitted by hand, so the page's stacking is tested without real double clicks
  // on tiles or regions. A null previous pane becomes the selector's pane.
  emit page.selector()->openEmapEdit(lobby, nullptr);
  auto* first = qobject_cast<QVConfigEmapWidget*>(stack->currentWidget());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->map(), lobby);
  EXPECT_EQ(first->m_pPrevWidget, page.selectorPane());
  // A region opened in preview: a second panel, in edit mode, returning to
  // the first.
  QTest::mouseClick(first->modeButton(), Qt::LeftButton);
  emit first->canvas()->onDbClickRegion(hall);
  auto* second = qobject_cast<QVConfigEmapWidget*>(stack->currentWidget());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_EQ(second->m_pPrevWidget, first);
  EXPECT_TRUE(second->canvas()->m_bEditMode);
  // The selector's pane and the two panels. A region opened from a panel adds one on top and does
  // not replace the panel below.
  EXPECT_EQ(stack->count(), 3);

  // Becomes null when the panel is destroyed. That happens some time after the click, so the test
  // waits for it while events are processed instead of checking at once.
  QPointer<QVConfigEmapWidget> gone(second);
  QTest::mouseClick(second->findChild<QWidget*>(QStringLiteral("m_pBtnBack")), Qt::LeftButton);
  EXPECT_EQ(stack->currentWidget(), first);
  EXPECT_FALSE(first->canvas()->m_bEditMode);  // still in preview
  // Back is hidden in preview, which is why the steps below switch the first panel to editing
  // before they click it.
  EXPECT_TRUE(first->findChild<QWidget*>(QStringLiteral("m_pBtnBack"))->isHidden());
  EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }));
  EXPECT_EQ(stack->count(), 2);
  // Back to a pane no longer in the stack changes nothing.
  QWidget stray;
  // Points the panel at a widget the stack does not hold. The page must then stay where it is, and
  // the right pane is put back afterwards so that the last click can leave the panel.
  first->m_pPrevWidget = &stray;
  QTest::mouseClick(first->modeButton(), Qt::LeftButton);
  QTest::mouseClick(first->findChild<QWidget*>(QStringLiteral("m_pBtnBack")), Qt::LeftButton);
  EXPECT_EQ(stack->currentWidget(), first);
  first->m_pPrevWidget = page.selectorPane();
  QTest::mouseClick(first->findChild<QWidget*>(QStringLiteral("m_pBtnBack")), Qt::LeftButton);
  EXPECT_EQ(stack->currentWidget(), page.selectorPane());
}

// ---- The hot region dialog ------------------------------------------------

class EmapDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePageTests(); }
};

// The table's cells hold the data, and the editors are widgets laid over them on a click. A value
// therefore has to reach the cell as it is entered, since the cells are what is checked.
TEST_F(EmapDialogsTest, RegionCellsHoldTheTypedNameAndTheChosenColourName) {
  QVEmap current(QStringLiteral("Lobby"), QString());
  QVEmap hall(QStringLiteral("Hall"), QString());
  QVEmap yard(QStringLiteral("Yard"), QString());
  Widget_emap_addHotRegion dialog(&current, {&hall, &yard});
  QTableWidget* table = dialog.getTableWidget();
  ASSERT_EQ(table->rowCount(), 2);
  ASSERT_EQ(table->columnCount(), 3);
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("T1213"));
  EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("T1215"));
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(table->item(row, 0)->checkState(), Qt::Unchecked);
    // The region's name starts out as the name of the map it opens, until the operator types
    // another.
    EXPECT_EQ(table->item(row, 1)->text(), table->item(row, 0)->text());
    EXPECT_EQ(table->item(row, 2)->text(), QStringLiteral("T1206"));
    // The cell shows a text for the eye and keeps the colour's name under a role of its own. The
    // two differ here, T1206 against green, so code that needs the name must read the role.
    EXPECT_EQ(table->item(row, 2)->data(Widget_emap_addHotRegion::kColorNameRole).toString(),
              QStringLiteral("green"));
  }
  EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Yard"));

  // Each keystroke reaches the cell.
  dialog.clickItemResponse(table->item(0, 1));
  auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(0, 1));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("Hall"));
  // With the old text selected, the typed word replaces it; without this the cell would hold Hall
  // and Stairs run together.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("Stairs"));
  EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Stairs"));

  // A colour chosen: the cell shows its text and keeps its name; opening
  // the list again starts on green.
  dialog.clickItemResponse(table->item(0, 2));
  auto* colours = qobject_cast<QComboBox*>(table->cellWidget(0, 2));
  ASSERT_NE(colours, nullptr);
  // Makes sure that the indexes 5 and 2 used below exist.
  ASSERT_EQ(colours->count(), 7);
  colours->setCurrentIndex(5);
  EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("T1211"));
  EXPECT_EQ(table->item(0, 2)->data(Widget_emap_addHotRegion::kColorNameRole).toString(), QStringLiteral("blue"));
  // Reports the move to another cell, with the current item first and the one left second, so that
  // the next click opens the colour list anew.
  dialog.currentItemChangedResponse(table->item(1, 0), table->item(0, 2));
  dialog.clickItemResponse(table->item(0, 2));
  EXPECT_EQ(table->item(0, 2)->data(Widget_emap_addHotRegion::kColorNameRole).toString(), QStringLiteral("green"));
  qobject_cast<QComboBox*>(table->cellWidget(0, 2))->setCurrentIndex(2);
  EXPECT_EQ(table->item(0, 2)->data(Widget_emap_addHotRegion::kColorNameRole).toString(), QStringLiteral("red"));

  QSignalSpy done(&dialog, &Widget_emap_addHotRegion::doneRequest);
  QTest::mouseClick(dialog.yesButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  ASSERT_EQ(done.size(), 2);
  // Confirming here reports ResultAccepted, while the object dialog further down reports
  // ResultConfirmed, so a receiver cannot treat the two dialogs alike.
  EXPECT_EQ(done[0][0].value<ResultType>(), ResultAccepted);
  EXPECT_EQ(done[1][0].value<ResultType>(), ResultCancelled);
}

// ---- The object dialog ------------------------------------------------------

TEST_F(EmapDialogsTest, ObjectDialogShowsColourAndIconAndSignalsChanges) {
  // A row gives the object's kind, colour and icon, then the list positions expected for them and
  // whether the icon choice is shown.
  struct Row {
    quint8 type;
    QString colour;
    quint8 picType;
    int colourIndex;
    int pictureIndex;
    bool pictureShown;
  };
  const Row rows[] = {
      {QVEmapObject::HotRegion, "Green", 0, 1, 0, false},
      {QVEmapObject::HotRegion, "GREEN", 0, 1, 0, false},
      {QVEmapObject::HotRegion, "Grün", 0, 0, 0, false},
      {QVEmapObject::HotSpot, "white", 1, 6, 1, true},
      {QVEmapObject::HotSpot, "", 0, 0, 0, true},
  };
  for (const Row& row : rows) {
    QVEmapObject object;
    object.Type = row.type;
    object.Name = QStringLiteral("Door");
    object.ColorName = row.colour;
    object.picType = row.picType;
    Widget_emap_modify_object dialog(&object);
    // Colour names are matched without regard to case, so Green and GREEN both give index 1. A
    // name not in the list, such as Grün, and an empty one fall back to index 0.
    EXPECT_EQ(dialog.colorList()->currentIndex(), row.colourIndex) << row.colour.toStdString();
    EXPECT_EQ(dialog.pictureList()->currentIndex(), row.pictureIndex);
    // isHidden works on a dialog that was not shown. The icon list and its label are hidden for
    // regions, whose picType is not stored.
    EXPECT_EQ(!dialog.pictureList()->isHidden(), row.pictureShown);
    EXPECT_EQ(!dialog.pictureLabel()->isHidden(), row.pictureShown);
    EXPECT_EQ(dialog.getObjectName(), QStringLiteral("Door"));
    EXPECT_EQ(dialog.listWidget()->count(), 1);
    // The single entry of the list cannot be enabled, so it serves for display and not for choice.
    EXPECT_FALSE(dialog.listWidget()->item(0)->flags() & Qt::ItemIsEnabled);
  }

  QVEmapObject spot;
  spot.Type = QVEmapObject::HotSpot;
  spot.Name = QStringLiteral("Cam");
  Widget_emap_modify_object dialog(&spot);
  QSignalSpy colours(&dialog, &Widget_emap_modify_object::textColorChange);
  QSignalSpy names(&dialog, &Widget_emap_modify_object::objectNameChange);
  QSignalSpy pictures(&dialog, &Widget_emap_modify_object::picTypeChange);
  QSignalSpy done(&dialog, &Widget_emap_modify_object::doneRequest);
  dialog.colorList()->setCurrentIndex(5);
  EXPECT_EQ(colours.size(), 1);
  // The signal carries the name with a capital, while getColorName gives it in lower case; a
  // comparison of the two has to ignore case.
  EXPECT_EQ(colours[0][0].toString(), QStringLiteral("Blue"));
  EXPECT_EQ(dialog.getColorName(), QStringLiteral("blue"));
  // Text set by code must not count as a change by the operator, so no signal is expected. The two
  // typed letters after it give one signal each.
  dialog.nameEdit()->setText(QStringLiteral("by code"));
  EXPECT_EQ(names.size(), 0);
  QTest::keyClicks(dialog.nameEdit(), QStringLiteral("ab"));
  EXPECT_EQ(names.size(), 2);
  dialog.pictureList()->setCurrentIndex(1);
  ASSERT_EQ(pictures.size(), 1);
  // The position in the icon list is the picType value itself, so index 1 arrives as 1.
  EXPECT_EQ(pictures[0][0].toInt(), 1);
  QTest::mouseClick(dialog.yesButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  ASSERT_EQ(done.size(), 2);
  EXPECT_EQ(done[0][0].value<ResultType>(), ResultConfirmed);
  EXPECT_EQ(done[1][0].value<ResultType>(), ResultCancelled);
}

}  // namespace
}  // namespace qvtest

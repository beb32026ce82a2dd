// The thumbnail grid: how many cells fit and how many pages a list makes
// (tables), the view's page signals in their order, the selection by click,
// Control-click, right click and band, the context menu, double clicks, and
// what a page paints (pictures, the cover and play symbol of a record
// without picture, a blank cell for a picture that does not load).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "core/standins/PageTestHome.h"
#include "localplayback/files/QVPictureView.h"
#include "localplayback/files/ThumbnailGrid.h"
#include "support/TempDir.h"

namespace {

// A row's fields are the size, the rows and columns that fit, a file count with its pages, then a
// page index with the files on it. A width of 1000 less the 9-pixel margin leaves 991, five steps
// of 195. A height of 700 leaves 691, four steps of 146. So 25 files fill one page of 20 and put 5
// on page 1.
TEST(ThumbnailGrid, CellsAndPagesOfASize) {
  const struct {
    QSize size;
    int rows, columns;
    int files, pages;
    int page, onPage;
  } cases[] = {
      {{1000, 700}, 4, 5, 25, 2, 1, 5},
      {{1000, 700}, 4, 5, 20, 1, 0, 20},  // a full single page
      {{1000, 700}, 4, 5, 21, 2, 1, 1},
      {{1000, 700}, 4, 5, 0, 0, -1, 0},   // no file, no page
      {{500, 300}, 1, 2, 5, 3, 2, 1},
      {{204, 155}, 1, 1, 3, 3, 0, 1},     // exactly one cell
      {{203, 155}, 1, 0, 3, 0, -1, 0},    // a pixel short of a column
      {{1000, 154}, 0, 5, 3, 0, -1, 0},   // a pixel short of a row
      {{0, 0}, 0, 0, 3, 0, -1, 0},
  };
  for (const auto& c : cases) {
    ThumbnailGrid grid;
    grid.fit(c.size);
    const std::string what = std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + ", " +
                             std::to_string(c.files) + " files";
    EXPECT_EQ(grid.rows, c.rows) << what;
    EXPECT_EQ(grid.columns, c.columns) << what;
    EXPECT_EQ(grid.pageCount(c.files), c.pages) << what;
    EXPECT_EQ(grid.countOnPage(c.page, c.files), c.onPage) << what;
  }
}

TEST(ThumbnailGrid, CellRectanglesAndRequestedPages) {
  ThumbnailGrid grid;
  grid.fit({1000, 700});
  const QVector<QRect> cells = grid.cells();
  ASSERT_EQ(cells.size(), 20);
  // QRect takes both corners as inside, so a cell is 186 by 137 pixels and the steps of 195 and
  // 146 leave a gap of 9.
  EXPECT_EQ(cells.at(0), QRect(QPoint(9, 9), QPoint(194, 145)));
  EXPECT_EQ(cells.at(1).topLeft(), QPoint(204, 9)) << "195 pixels across";
  EXPECT_EQ(cells.at(5).topLeft(), QPoint(9, 155)) << "146 pixels down, row by row";
  // The last of 20 cells is column 4 of row 3: its right edge is 9 + 780 + 185 = 974 and its
  // bottom edge 9 + 438 + 136 = 583, both within 1000 by 700.
  EXPECT_EQ(cells.at(19).bottomRight(), QPoint(9 + 4 * 195 + 185, 9 + 3 * 146 + 136));
  EXPECT_EQ(grid.minimumSize(), QSize(204, 155));

  // Page indexes start at 0, so page 7 of 2 becomes 1. Any negative request, and any request on an
  // empty list, gives -1, which stands for no page.
  const struct {
    int asked, pages, shown;
  } pages[] = {{7, 2, 1}, {-5, 2, -1}, {0, 2, 0}, {1, 2, 1}, {0, 0, -1}, {3, 0, -1}, {-1, 4, -1}};
  for (const auto& p : pages)
    EXPECT_EQ(ThumbnailGrid::clampPage(p.asked, p.pages), p.shown) << p.asked << " of " << p.pages;
}

class PictureViewTest : public ::testing::Test {
 protected:
  // Runs once, before the first fixture and so before the first view member is built.
  static void SetUpTestSuite() { qvtest::preparePageTests(); }
  // A shown view gets its resize events at once.
  void SetUp() override { view.show(); }

  // count paths "<dir>/p<i>.png" (not written unless asked).
  QStringList paths(int count, const QString& stem = QStringLiteral("p")) const {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QString::fromStdString(dir.file(stem.toStdString() + std::to_string(i) + ".png"));
    return out;
  }
  // sendEvent delivers at once without the event loop, so a test can check the view right after
  // the call. The release names its button but holds none down, as Qt reports it.
  static void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, modifiers);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, modifiers);
    QApplication::sendEvent(w, &release);
  }
  static void band(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(w, &press);
    // A move event has no button of its own; the held left button appears only in the button
    // state. One jump from start to end is enough for the view to form a band.
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(w, &release);
  }
  static QList<int> ints(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
    return out;
  }
  // The file's suffix picks the format. A failed save ends only this helper, not the test that
  // called it, though the test is still marked as failed.
  static void writePicture(const QString& path, QColor colour, QSize size = QSize(320, 240)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
  }

  // Members are destroyed in reverse order, so the view goes before the folder that holds its
  // pictures.
  qvtest::TempDir dir;
  QVPictureView view;
};

TEST_F(PictureViewTest, TheFirstFilesBringTheFirstPageThenTheCount) {
  QSignalSpy page(&view, &QVPictureView::curPageChanged);
  QSignalSpy count(&view, &QVPictureView::pageCountChanged);
  // Each spy records one signal only and cannot tell which of two came first, so both signals also
  // append to this shared list.
  QList<QString> order;
  QObject::connect(&view, &QVPictureView::curPageChanged, [&](int) { order << "page"; });
  QObject::connect(&view, &QVPictureView::pageCountChanged, [&](int) { order << "count"; });

  // A hidden widget gets its pending resize event only when it is shown. The files are therefore
  // in place before the grid is fitted, and the signals checked below come out of show().
  view.hide();
  view.addFiles(paths(25));
  EXPECT_EQ(view.pageCount(), 0) << "no grid before the first resize";
  EXPECT_EQ(view.curPage(), -1);
  view.resize(1000, 700);
  view.show();
  EXPECT_EQ(view.pageCount(), 2);
  EXPECT_EQ(ints(page), QList<int>{0});
  EXPECT_EQ(ints(count), QList<int>{2});
  EXPECT_EQ(order, (QList<QString>{"page", "count"})) << "the page is settled before the count is told";

  view.setCurPage(1);
  view.setCurPage(7);
  EXPECT_EQ(view.curPage(), 1) << "lowered to the last page";
  view.setCurPage(-5);
  EXPECT_EQ(view.curPage(), -1) << "no page";
  // Asking for page 7 landed on page 1, which was already shown, so it adds no signal between 1
  // and -1.
  EXPECT_EQ(ints(page), (QList<int>{0, 1, -1}));

  // Back on a real page, so that clear() has a change to announce. The spies are emptied after
  // this call to hold only what clear() sends.
  view.setCurPage(1);
  page.clear();
  count.clear();
  view.clear();
  EXPECT_EQ(ints(page), QList<int>{-1});
  EXPECT_EQ(ints(count), QList<int>{0});
  EXPECT_TRUE(view.getSelectedFiles().isEmpty());
}

TEST_F(PictureViewTest, ResizesRecountAndKeepThePageWhileItExists) {
  // At 800 by 700 a page holds 4 by 4 = 16 files, so 25 files still make two pages. At 500 by 300
  // it holds 2, so 7 files make four pages; 1000 by 700 takes them all on one, and page 3 drops to
  // 0.
  const struct {
    const char* what;
    QSize before, after;
    int files, pageBefore;
    int pagesAfter, pageAfter;
  } cases[] = {
      {"5 to 4 columns: the second page stays", {1000, 700}, {800, 700}, 25, 1, 2, 1},
      {"5 to 4 columns: the third of three pages goes", {1000, 700}, {800, 700}, 45, 2, 3, 2},
      {"a larger view: the last page is lowered", {500, 300}, {1000, 700}, 7, 3, 1, 0},
      {"smaller than a cell: the count stays", {1000, 700}, {100, 100}, 25, 1, 2, 1},
  };
  for (const auto& c : cases) {
    // A view of its own for each row, so no files, page or selection carry over from the row
    // before.
    QVPictureView v;
    v.show();
    v.resize(c.before);
    v.addFiles(paths(c.files));
    v.setCurPage(c.pageBefore);
    ASSERT_EQ(v.curPage(), c.pageBefore) << c.what;
    // Position 0 holds a file in every row: page 3 of the seven-file row has only this one.
    click(&v, v.cellRect(0).center());
    ASSERT_EQ(v.selection().size(), 1) << c.what;
    v.resize(c.after);
    EXPECT_EQ(v.pageCount(), c.pagesAfter) << c.what;
    EXPECT_EQ(v.curPage(), c.pageAfter) << c.what;
    // A selection is kept as positions on the page, and a new layout puts other files there:
    // position 0 of page 1 is file 20 with 20 cells but file 16 with 16. It is dropped even when
    // the count stays.
    EXPECT_TRUE(v.selection().isEmpty()) << c.what;
  }
}

TEST_F(PictureViewTest, ClicksControlClicksAndBandsSelect) {
  view.resize(1000, 700);
  const QStringList files = paths(25);
  view.addFiles(files);
  view.setCurPage(1);  // five files: positions 0 to 4 of the first row
  QSignalSpy clicked(&view, &QVPictureView::mouseClicked);

  // Position 2 on page 1 is file 20 + 2 = 22.
  click(&view, view.cellRect(2).center());
  EXPECT_EQ(view.getSelectedFiles(), QStringList{files.at(22)});
  EXPECT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked.first().at(0).toString(), files.at(22));
  click(&view, view.cellRect(0).topLeft(), Qt::LeftButton, Qt::ControlModifier);  // edges count
  click(&view, view.cellRect(4).bottomRight(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(view.getSelectedFiles(), (QStringList{files.at(22), files.at(20), files.at(24)})) << "in selection order";
  click(&view, view.cellRect(2).center(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(view.getSelectedFiles(), (QStringList{files.at(20), files.at(24)})) << "Control-click deselects";
  click(&view, view.cellRect(5).center());  // a cell without a file on the last page
  click(&view, QPoint(3, 3));                // the margin
  EXPECT_EQ(view.selection(), (QList<int>{0, 4})) << "a click beside every file keeps the selection";

  // From the bottom right to the top left: the band touches cells 1 to 3.
  band(&view, view.cellRect(3).center(), view.cellRect(1).center() + QPoint(0, -40));
  // The positions come in cell order although the drag began on cell 3, and the plain band
  // replaces the earlier selection of 0 and 4.
  EXPECT_EQ(view.selection(), (QList<int>{1, 2, 3}));
  // The press lies in the margin, so it toggles no file by itself and cell 0 comes from the band
  // alone.
  band(&view, QPoint(5, 5), view.cellRect(0).center(), Qt::ControlModifier);
  EXPECT_EQ(view.selection(), (QList<int>{1, 2, 3, 0})) << "with Control the touched ones are added";
  // Heights 400 to 600 cross the third and fourth rows, while this page has files in the first row
  // only.
  band(&view, QPoint(5, 400), QPoint(900, 600));
  EXPECT_EQ(view.selection(), (QList<int>{1, 2, 3, 0})) << "a band over no file changes nothing";
  // Without Control the press selects cell 0 alone and drops the other three; the one-pixel move
  // then starts no band.
  band(&view, view.cellRect(0).center(), view.cellRect(0).center() + QPoint(1, 1));
  EXPECT_EQ(view.selection(), QList<int>{0}) << "a move under the drag distance is the press alone";

  view.setCurPage(0);
  EXPECT_TRUE(view.selection().isEmpty()) << "another page, no selection";
}

TEST_F(PictureViewTest, RightClicksOpenTheMenuOnASelection) {
  view.resize(1000, 700);
  const QStringList files = paths(6);
  view.addFiles(files);
  QMenu* menu = view.contextMenu();
  QStringList actions;
  for (QAction* a : menu->actions()) actions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(actions, (QStringList{"T1166", "-", "T1141", "T1164"}));

  click(&view, QPoint(3, 3), Qt::RightButton);
  EXPECT_FALSE(menu->isVisible()) << "no selection, no menu";
  click(&view, view.cellRect(1).center());
  click(&view, view.cellRect(3).center(), Qt::RightButton);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(view.getSelectedFiles(), QStringList{files.at(3)}) << "a right click selects only its file";
  // Hidden again so that the next visibility check proves that the following click opened the
  // menu.
  menu->hide();
  click(&view, QPoint(3, 3), Qt::RightButton);
  EXPECT_TRUE(menu->isVisible()) << "on empty space the selection stays and the menu opens";
  EXPECT_EQ(view.getSelectedFiles(), QStringList{files.at(3)});
  menu->hide();

  QSignalSpy remove(&view, &QVPictureView::ActionDelFileTrigger);
  QSignalSpy copy(&view, &QVPictureView::ActionCopyFileTrigger);
  // The separator takes index 1, so the two actions after it are 2 and 3. Triggering them needs no
  // open menu.
  menu->actions().at(2)->trigger();
  menu->actions().at(3)->trigger();
  EXPECT_EQ(remove.size(), 1);
  EXPECT_EQ(copy.size(), 1);

  QSignalSpy opened(&view, &QVPictureView::mouseDoubleClicked);
  // Only the double-click event is sent, with no press before it. File 3 is still selected, so
  // getting file 4 shows that the view goes by the event's position and not by the selection.
  QMouseEvent twice(QEvent::MouseButtonDblClick, view.cellRect(4).center(), view.mapToGlobal(view.cellRect(4).center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &twice);
  QMouseEvent outside(QEvent::MouseButtonDblClick, QPoint(3, 3), view.mapToGlobal(QPoint(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &outside);
  ASSERT_EQ(opened.size(), 1) << "a double click beside every cell opens nothing";
  EXPECT_EQ(opened.first().at(0).toString(), files.at(4));
}

TEST_F(PictureViewTest, RemovingFilesRecountsAndDropsTheSelection) {
  view.resize(500, 300);  // two per page
  const QStringList files = paths(5);
  view.addFiles(files);
  // Five files at two per page leave file 4 alone on page 2, at position 0.
  view.setCurPage(2);
  click(&view, view.cellRect(0).center());
  QSignalSpy count(&view, &QVPictureView::pageCountChanged);
  // Takes the last file, the first one and a path that is not in the list, which is passed over.
  // Three files remain in their old order and need two pages, so page 2 falls back to 1.
  view.removePictures({files.at(4), files.at(0), QStringLiteral("/not/listed.png")});
  EXPECT_EQ(view.files(), (QStringList{files.at(1), files.at(2), files.at(3)}));
  EXPECT_EQ(ints(count), QList<int>{2});
  EXPECT_EQ(view.curPage(), 1) << "the third page went";
  EXPECT_TRUE(view.selection().isEmpty());
}

TEST_F(PictureViewTest, APagePaintsPicturesCoversAndBlanks) {
  const QString red = QString::fromStdString(dir.file("red.png"));
  const QString broken = QString::fromStdString(dir.file("broken.png"));
  const QString record = QString::fromStdString(dir.file("12_3_Gate_20260304050607.mp4"));
  const QString withPicture = QString::fromStdString(dir.file("12_3_Gate_20260304050608.mp4"));
  writePicture(red, Qt::red);
  {
    // The inner scope closes the file, so its bytes are written out before the view tries to load
    // it.
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
  }
  // The picture shares its base name with the second record and lies beside it, which is how the
  // view finds a record's own picture. The first record has none and gets the common cover.
  writePicture(QString::fromStdString(dir.file("12_3_Gate_20260304050608.png")), Qt::green);
  view.resize(1000, 700);
  // A flat, known background lets the blank cell be compared with a pixel of the margin.
  view.setStyleSheet(QStringLiteral("background: rgb(10, 20, 30);"));
  view.setAutoFillBackground(true);

  view.setViewType(0, 1);
  view.addFiles({red, broken});
  QImage shot = view.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(view.cellRect(0).center())), QColor(Qt::red));
  const QColor ground(shot.pixel(view.cellRect(1).center()));
  EXPECT_EQ(ground, QColor(shot.pixel(3, 3))) << "a picture that does not load leaves its cell blank";
  click(&view, view.cellRect(1).center());
  EXPECT_EQ(view.getSelectedFiles(), QStringList{broken}) << "and can still be selected";
  // A grab is a still image, so a new one is needed to see what the click changed. The frame is
  // looked for one pixel left of the cell, in the gap between cells.
  shot = view.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(view.cellRect(1).left() - 1, view.cellRect(1).center().y())), QColor(255, 85, 0))
      << "the selection frame";

  view.clear();
  view.setViewType(1, 0);
  view.addFiles({record, withPicture});
  shot = view.grab().toImage();
  const QRect cover = view.cellRect(0);
  // Converted to a format without alpha, to compare plain colours. The same offset is read in the
  // cell and in the image, which holds only while the cover is drawn unscaled from the cell's
  // corner.
  const QImage expected = QImage(view.createSnapImage(record)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << view.createSnapImage(record).toStdString();
  EXPECT_EQ(QColor(shot.pixel(cover.topLeft() + QPoint(12, 12))), QColor(expected.pixel(12, 12))) << "the common cover";
  const QColor centre(shot.pixel(cover.center()));
  EXPECT_NE(centre, QColor(expected.pixel(expected.rect().center()))) << "the play symbol over it";
  const QRect second = view.cellRect(1);
  EXPECT_EQ(QColor(shot.pixel(second.topLeft() + QPoint(2, 2))), QColor(Qt::green)) << "the record's own picture";
  // One colour over both the cover and the green picture means the symbol is opaque at its centre;
  // a see-through one would mix with what lies below.
  EXPECT_EQ(QColor(shot.pixel(second.center())), centre) << "with the same play symbol";
}

}  // namespace

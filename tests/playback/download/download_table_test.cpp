// The download file table over a window's record list: the texts of each
// column, the checked order and the header state, the header box with its
// total, the states written into the records, and that a status change
// reports its own row and nothing else.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTime>

#include "playback/PlaybackTestSupport.h"
#include "playback/download/QVPBDownloadFileModel.h"

namespace {

using Model = QVPBDownloadFileModel;
using pbtest::kMiB;

// Six half-hour records of 1 to 6 MiB with a model over them. The model has no copy of the states:
// it writes them into files, so the tests check the cells and the records side by side.
class DownloadTable : public pbtest::PlaybackTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      _recfile_info_t r = pbtest::record(QTime(i, 0), QTime(i, 30));
      r.detail.fileSize = (i + 1) * kMiB;
      // Indexes 100 to 105 cannot be mistaken for rows.
      r.nFileIndex = 100 + i;
      files.append(r);
    }
    model = std::make_unique<Model>();
    model->setRecfileInfo(&files);
  }
  QVariant cell(int row, int column, int role = Qt::DisplayRole) const {
    return model->data(model->index(row, column), role);
  }
  // Writes the values of Qt::Checked and Qt::Unchecked. A failed ASSERT here leaves this helper,
  // not the test that called it.
  void check(int row, bool on) { ASSERT_TRUE(model->setData(model->index(row, 0), on ? 2 : 0, Model::CheckedRole)); }

  // Declared before model so that it outlives it: the model still writes to these records while it
  // is being destroyed.
  QList<_recfile_info_t> files;
  std::unique_ptr<Model> model;
};

// The records are changed directly after the model was set up, and the cells follow, because the
// model reads them when asked.
TEST_F(DownloadTable, ColumnsShowTimesSizeStateAndPath) {
  EXPECT_EQ(model->rowCount(), 6);
  EXPECT_EQ(model->columnCount(), 6);
  const QStringList titles{"T107", "T267", "T77", "T248", "T268", "T1115"};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
  EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());

  // 1048576 bytes are exactly 1 MiB, and 1572864 are one and a half.
  files[0].detail.fileSize = 1048576;
  files[1].detail.fileSize = 1572864;
  // A reserved value of 1 or 2 in the begin time puts "DST1-" or "DST2-" between date and time.
  // Row 3 has the value in its end too, where the text must stay plain.
  files[2].detail.begin = pbtest::dateTime(QTime(2, 30), 28);
  files[2].detail.begin.reserved = 1;
  files[3].detail.begin.reserved = 2;
  files[3].detail.end.reserved = 2;
  EXPECT_EQ(cell(0, Model::SizeColumn).toString(), "1.00M");
  EXPECT_EQ(cell(1, Model::SizeColumn).toString(), "1.50M");
  EXPECT_EQ(cell(2, Model::BeginColumn).toString(), "2024-05-28 DST1-02:30:00");
  EXPECT_EQ(cell(3, Model::BeginColumn).toString(), "2024-05-15 DST2-03:00:00");
  EXPECT_EQ(cell(3, Model::EndColumn).toString(), "2024-05-15 03:30:00") << "the end never carries a mark";
  EXPECT_FALSE(cell(0, Model::CheckColumn).isValid());
  EXPECT_FALSE(cell(0, Model::PathColumn).isValid());
  EXPECT_FALSE(cell(0, Model::PathColumn, Model::PathRole).isValid()) << "no path yet";

  // Row 4 goes through the states in turn, so a text or bar left over from the state before would
  // show. Downloading has no text, and it has a bar only once the progress is above 0.
  struct Case {
    int state, progress;
    const char* text;  // null: nothing
    int bar;           // -1: no bar
  } cases[] = {
      {Model::Unchecked, 0, "T835", -1}, {Model::Waiting, 0, "T836", -1}, {Model::Downloading, 0, nullptr, -1},
      {Model::Downloading, 37, nullptr, 37}, {Model::Finished, 0, "T838", -1}, {Model::Failed, 0, "T4680", -1},
  };
  for (const Case& c : cases) {
    model->updateDownloadState(4, c.progress, c.state);
    // The text and the bar come from the same cell under two roles, and no state gives both.
    const QVariant text = cell(4, Model::StateColumn);
    const QVariant bar = cell(4, Model::StateColumn, Model::ProgressRole);
    if (c.text) {
      EXPECT_EQ(text.toString(), c.text) << "state " << c.state;
    }
    else EXPECT_FALSE(text.isValid()) << "state " << c.state;
    if (c.bar >= 0) {
      EXPECT_EQ(bar.toInt(), c.bar) << "state " << c.state;
    }
    else EXPECT_FALSE(bar.isValid()) << "state " << c.state;
  }
  model->updateDownloadFilePath(4, QStringLiteral("/tmp/a.mp4"));
  EXPECT_EQ(cell(4, Model::PathColumn, Model::PathRole).toString(), "/tmp/a.mp4");
  EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable);
  // Rows run from 0 to 5, so row 6 is the first one outside the list.
  EXPECT_FALSE(model->index(6, 0).isValid());
}

// The header state is 0 for no checked row, 1 for some and 2 for the full list.
TEST_F(DownloadTable, CheckedRowsKeepTheirOrderAndReportTheHeaderState) {
  QSignalSpy header(model.get(), &Model::checkStateToHeaderView);
  for (int row : {3, 0, 5}) check(row, true);
  EXPECT_EQ(model->getChkFileLs(), (QList<int>{3, 0, 5}));
  EXPECT_EQ(files[3].nDownloadState, Model::Waiting);
  EXPECT_EQ(files[1].nDownloadState, Model::Unchecked);
  EXPECT_TRUE(cell(3, 0, Model::CheckedRole).toBool());
  EXPECT_FALSE(cell(1, 0, Model::CheckedRole).toBool());
  // Unchecked in another order than checked: rows leave the list by their number, not by position.
  for (int row : {0, 3, 5}) check(row, false);
  ASSERT_EQ(header.count(), 6) << "one signal per change";
  QList<int> states;
  for (const auto& args : header) states << args.at(0).toInt();
  // Three checks leave 1, 2 and 3 of six rows checked, so 1 each time. The unchecks leave 2, 1 and
  // 0, so 1, 1 and then 0.
  EXPECT_EQ(states, (QList<int>{1, 1, 1, 1, 1, 0}));
  for (int row = 0; row < 6; ++row) check(row, true);
  EXPECT_EQ(header.last().at(0).toInt(), 2);
  EXPECT_FALSE(model->setData(model->index(0, 0), 2, Qt::EditRole)) << "only the check role is written";
}

// Covers the way from the header box to the rows. It sends one total for the whole change, here 10
// + 5 = 15 MiB, and checks the rows in list order.
TEST_F(DownloadTable, TheHeaderBoxChecksEveryRowWithTheTotal) {
  QList<_recfile_info_t> two{pbtest::record(QTime(1, 0), QTime(2, 0)), pbtest::record(QTime(3, 0), QTime(4, 0))};
  two[0].detail.fileSize = 10 * kMiB;
  two[1].detail.fileSize = 5 * kMiB;
  // Set before the model gets the list, to show that checking by the header box starts a finished
  // row over.
  two[0].nDownloadState = Model::Finished;
  Model table;
  table.setRecfileInfo(&two);
  QSignalSpy size(&table, &Model::updateSelectFileSizeReq);
  QSignalSpy header(&table, &Model::checkStateToHeaderView);
  table.headerViewStateToTable(2);
  EXPECT_EQ(table.getChkFileLs(), (QList<int>{0, 1}));
  EXPECT_EQ(two[0].nDownloadState, Model::Waiting) << "a finished row waits again";
  EXPECT_EQ(two[1].nDownloadState, Model::Waiting);
  ASSERT_EQ(size.count(), 1);
  EXPECT_DOUBLE_EQ(size.last().at(0).toDouble(), 15.0);
  table.headerViewStateToTable(0);
  EXPECT_TRUE(table.getChkFileLs().isEmpty());
  EXPECT_EQ(two[0].nDownloadState, Model::Unchecked);
  EXPECT_DOUBLE_EQ(size.last().at(0).toDouble(), 0.0);
  // The box is where the change came from, so it needs no state sent back.
  EXPECT_EQ(header.count(), 0) << "the header box reports no header state";
}

// A reset would make a view drop its selection and current cell at each progress status, so a
// change must be reported for its row alone.
TEST_F(DownloadTable, AStatusChangesItsOwnRowWithoutAReset) {
  QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
  model->updateDownloadState(2, 40, Model::Downloading);
  model->updateDownloadFilePath(2, QStringLiteral("/x"));
  // Row 9 lies outside the six records: no signal, and no access past the list.
  model->updateDownloadState(9, 40, Model::Downloading);
  EXPECT_EQ(reset.count(), 0);
  ASSERT_EQ(changed.count(), 2) << "a row outside the list changes nothing";
  for (const auto& args : changed) {
    EXPECT_EQ(args.at(0).toModelIndex().row(), 2);
    EXPECT_EQ(args.at(1).toModelIndex().row(), 2);
  }
  EXPECT_EQ(files[2].nDownloadPercent, 40);
}

// The two questions are not opposites. With one row Finished and one Failed, IsDownloadCompleted()
// is false because a row is missing, and hasPendingRows() is false because none is waiting.
TEST_F(DownloadTable, CompletionCountsCheckedRowsAndTheEndClearsTheRecords) {
  EXPECT_TRUE(model->IsDownloadCompleted()) << "nothing checked";
  EXPECT_FALSE(model->hasPendingRows());
  check(1, true);
  check(4, true);
  EXPECT_FALSE(model->IsDownloadCompleted());
  EXPECT_TRUE(model->hasPendingRows());
  model->updateDownloadState(1, 0, Model::Finished);
  model->updateDownloadState(4, 0, Model::Failed);
  EXPECT_FALSE(model->IsDownloadCompleted()) << "a failed row is not downloaded";
  EXPECT_FALSE(model->hasPendingRows());
  model->updateDownloadState(4, 0, Model::Finished);
  EXPECT_TRUE(model->IsDownloadCompleted());
  // Unchecking takes the Finished state away, so the next check puts the row back to Waiting.
  check(1, false);
  check(1, true);
  EXPECT_EQ(files[1].nDownloadState, Model::Waiting) << "a finished row checked again is downloaded again";

  // Row 2 was not checked, so this shows that the destructor clears the whole list and not just
  // the checked rows.
  files[2].nDownloadPercent = 55;
  files[2].nDownloadState = Model::Downloading;
  model.reset();
  for (const _recfile_info_t& r : files) {
    EXPECT_EQ(r.nDownloadState, 0);
    EXPECT_EQ(r.nDownloadPercent, 0);
  }
  EXPECT_EQ(files[2].nFileIndex, 102) << "the other fields stay";
}

// A plain TEST has no fixture to set things up, so prepare() is called by hand. The model gets no
// list at all, and the header box must still answer with a total of 0.
TEST(DownloadTableEmpty, NoListNoRows) {
  pbtest::prepare();
  Model table;
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_TRUE(table.IsDownloadCompleted());
  QSignalSpy size(&table, &Model::updateSelectFileSizeReq);
  table.headerViewStateToTable(2);
  ASSERT_EQ(size.count(), 1);
  EXPECT_DOUBLE_EQ(size.last().at(0).toDouble(), 0.0);
}

}  // namespace

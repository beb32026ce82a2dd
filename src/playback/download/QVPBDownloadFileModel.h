// The table of the download by file: one row per record file of a playback
// window, with a check box, begin and end, size, state or progress, and the
// path of the downloaded file. It works on the time line's own record list
// and writes each row's download state and progress into the records; the
// checked rows are kept in the order they were checked, which is the order
// the dialog downloads them in. A change of one row reports that row only.
#pragma once

#include <QList>
#include <QString>

#include "playback/records/_recfile_info_t.h"
#include "widgets/views/QvTableModel.h"

class QVPBDownloadFileModel : public QvTableModel {
  Q_OBJECT

 public:
  // The download state of a row (_recfile_info_t::nDownloadState).
  enum State { Unchecked = 0, Waiting = 1, Downloading = 2, Finished = 3, Failed = 4 };
  // The model's own roles: checked, progress, file path.
  enum Role { CheckedRole = 0x500, ProgressRole = 0x501, PathRole = 0x502 };
  enum Column { CheckColumn, BeginColumn, EndColumn, SizeColumn, StateColumn, PathColumn };

  QVPBDownloadFileModel();
  // Every record of the attached list goes back to state 0 and progress 0.
  ~QVPBDownloadFileModel() override;

  // Attaches the window's list (once, before the table shows); it must
  // outlive the model.
  void setRecfileInfo(QList<_recfile_info_t>* list);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Role 1280: 2 checks the row (state 1), any other value unchecks it
  // (state 0); then the header state is reported.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  void updateHeaderView();
  // Progress and state of a row inside the list; the row's cells are
  // reported changed. A row outside changes nothing.
  void updateDownloadState(int row, int progress, int state);
  void updateDownloadFilePath(int row, const QString& path);
  QList<int> getChkFileLs() const { return m_lstChecked; }
  // Every checked row inside the list has finished (also with none checked).
  bool IsDownloadCompleted() const;
  // The checked rows inside the list that wait or download.
  bool hasPendingRows() const;
  QList<_recfile_info_t>* recFiles() const { return m_pRecFiles; }

 public slots:
  // The header box: 2 checks every row in list order, anything else
  // unchecks all; the checked size is reported.
  void headerViewStateToTable(int state);

 signals:
  // 0 no row, 1 some, 2 every row checked.
  void checkStateToHeaderView(int state);
  void updateSelectFileSizeReq(double size);

 private:
  bool inList(int row) const;
  int headerState() const;

  QList<int> m_lstChecked;
  QList<QString> m_lstHeader;
  QList<_recfile_info_t>* m_pRecFiles = nullptr;
  QList<QString> m_lstFilePath;
};

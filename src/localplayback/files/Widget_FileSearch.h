// The body of the file management page's two result tabs: the search
// criteria (search in the tree's choice or in deleted channels, the type
// folders, the time window), the group and channel chosen in the page's
// tree, the thumbnails of the results and their page selector. It builds
// the search request and the lists of files to delete or save elsewhere;
// the page hands them to the worker. A concrete tab (pictures, records)
// says which files it handles and opens one.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "localplayback/files/QVFileSearch.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVPictureView;
class QVXPComboBox;
class QvDateTimeEdit;
class Widget_FileSearch_Paging;
class qvChannelData;
class qvGroupData;
class qvItemData;

class Widget_FileSearch : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_FileSearch(QWidget* parent = nullptr);

  // Opens a file of the results (a double click on its thumbnail).
  virtual void openSelectedFile(const QString& path) = 0;

  // The IDs of every channel below the node in the tree, in tree order
  // (a channel below nested groups once per group above it).
  static QVector<quint64> channelIdsBelow(const qvItemData* node);

  // Whether the tree's choice still names a group or channel of the tree.
  bool DeviceAvailable() const;
  // Asks where to save the selected files and fills the file list: [source,
  // target] for one file, the sources then the folder for several; empty
  // when cancelled or refused.
  void copySelectFile();
  // The file list becomes the selected files.
  void removeSelectFile();
  QStringList getSelectFiles() const { return m_fileList; }
  bool hasSearchFiles() const;
  // Takes the file list's files out of the thumbnails.
  void removePictures();

  int fileKind() const { return m_fileKind; }
  bool searchDeleted() const { return m_bSearchDeleted; }
  int subType() const { return m_subType; }
  qint64 groupId() const { return m_groupId; }
  qint64 channelId() const { return m_channelId; }
  qvGroupData* groupNode() const;
  QVPictureView* pictureView() const { return m_pPictureView; }
  Widget_FileSearch_Paging* paging() const { return m_pPaging; }

 public slots:
  void doBtnSearchClicked();
  // An index of the group tree model (not of a proxy).
  void doTreeItemClicked(const QModelIndex& index);
  void updatePicureView(const QStringList& files);
  void searchInCurIndexChanged(int index);

 signals:
  void searchFileRequest(QVFileSearch search);
  void searchDelItemRequest(bool searchDeleted);
  void copySelectFiles();
  void deleteSelectFiles();

 protected:
  // The tab's kind (0 pictures, 1 records), its type choices (text,
  // value) and its kind label.
  void setFileKind(int kind) { m_fileKind = kind; }
  void InitFileCombox(const QList<QPair<QString, int>>& choices);
  void InitTabText(const QString& text);
  // The save-as dialog's filters and the check of a single target.
  virtual QStringList saveFilters() const = 0;
  virtual bool isKindFile(const QString& path) const = 0;

 private:
  void buildForm();

  bool m_bSearchDeleted = false;
  qint64 m_groupId = -1;
  qint64 m_channelId = -1;
  int m_subType = 1;
  int m_fileKind = 0;
  QPointer<qvGroupData> m_group;
  QPointer<qvChannelData> m_channel;
  QStringList m_fileList;

  QLabel* m_pLabTab = nullptr;
  QLabel* m_pLabDevice = nullptr;
  QLabel* m_pLabChannel = nullptr;
  QVXPComboBox* m_pComSearch = nullptr;
  QVXPComboBox* m_pComSearchType = nullptr;
  QvDateTimeEdit* m_pDateTimeEditStart = nullptr;
  QvDateTimeEdit* m_pDateTimeEditEnd = nullptr;
  QPushButton* m_pBtnSearch = nullptr;
  QVPictureView* m_pPictureView = nullptr;
  Widget_FileSearch_Paging* m_pPaging = nullptr;
};

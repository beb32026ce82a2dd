// The file management page (page 4 of the main window): the channel tree,
// which folds away, the picture and record tabs with their thumbnails, and
// the delete and save-as buttons. It never touches the disk itself: every
// search, deletion, copy and conversion goes to its worker, which runs it on
// a thread of its own behind a waiting dialog, and the results come back to
// the tab that is current. Deleting asks the operator first.
#pragma once

#include <QFrame>

#include "localplayback/files/QVFileSearch.h"

class FileManagementWork;
class QPushButton;
class QTabWidget;
class QvTreeView;
class SSToolButton;
class Widget_FileSearch;
class Widget_FileSearch_Picture;
class Widget_FileSearch_Video;
class qvTreeModelProxy;

class Widget_FileManagement : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_FileManagement(QWidget* parent = nullptr);

  QWidget* getParent1() const { return m_pParent; }
  void setParent1(QWidget* parent) { m_pParent = parent; }

  Widget_FileSearch* currentTab() const;
  Widget_FileSearch_Picture* pictureTab() const { return m_pPictureTab; }
  Widget_FileSearch_Video* recordTab() const { return m_pVideoTab; }
  QTabWidget* tabs() const { return m_pTabWidget; }
  QvTreeView* tree() const { return m_pTreeView; }
  QWidget* treeFrame() const { return m_pGroupTreeWidget; }
  FileManagementWork* worker() const { return m_pWork; }

 public slots:
  void showOrHideWidget();
  void deleteFiles();
  void savaAs();
  void doSearchFiles(QVFileSearch search);
  void searchFinishedRespone(const QStringList& files);
  void removeFileFinishedRespone();
  void searchDelItemRespone(bool searchDeleted);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildForm();
  void connectTab(Widget_FileSearch* tab);
  // Where the worker's waiting dialog is centred: the middle of the tabs.
  QPoint tabsCentre() const;
  // The tree follows the current tab's search-in choice.
  void applyTreeRule(int tabIndex);
  bool confirmDelete(int files);

  QWidget* m_pParent = nullptr;
  QWidget* m_pGroupTreeWidget = nullptr;
  QvTreeView* m_pTreeView = nullptr;
  qvTreeModelProxy* m_pProxy = nullptr;
  QPushButton* m_pBtnShow = nullptr;
  QTabWidget* m_pTabWidget = nullptr;
  Widget_FileSearch_Picture* m_pPictureTab = nullptr;
  Widget_FileSearch_Video* m_pVideoTab = nullptr;
  SSToolButton* m_pDeleteBtn = nullptr;
  SSToolButton* m_pSaveAsBtn = nullptr;
  FileManagementWork* m_pWork = nullptr;
};

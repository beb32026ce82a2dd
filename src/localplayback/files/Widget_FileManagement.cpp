#include "localplayback/files/Widget_FileManagement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "localplayback/files/FileManagementWork.h"
#include "localplayback/files/Widget_FileSearch_Picture.h"
#include "localplayback/files/Widget_FileSearch_Video.h"
#include "settings/QVAppSettings.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/views/QvItemDelegate.h"
#include "widgets/views/QvTreeView.h"

namespace {

constexpr int kTextPicturesTab = 638;
constexpr int kTextRecordsTab = 4880;
constexpr int kTextDeleteTip = 54;
constexpr int kTextSaveAsTip = 1164;
constexpr int kTextNoFileFound = 644;
constexpr int kTextDeleteOne = 4882;
constexpr int kTextDeleteSeveral = 4883;

SSToolButton* pageButton(QWidget* parent, const char* name, const QString& tip, const char* picture) {
  auto* button = new SSToolButton(parent, false);
  button->setObjectName(QLatin1String(name));
  button->setMinimumSize(32, 32);
  button->setIconSize(QSize(32, 32));
  button->setToolTip(tip);
  button->setBorderImage(pngResUrl(QLatin1String(picture)), 3, 48, 6, 0);
  return button;
}

}  // namespace

Widget_FileManagement::Widget_FileManagement(QWidget* parent) : QFrame(parent), m_pParent(parent) {
  m_pWork = new FileManagementWork(this);
  buildForm();
  connect(m_pBtnShow, &QPushButton::clicked, this, &Widget_FileManagement::showOrHideWidget);
  connect(m_pDeleteBtn, &QToolButton::clicked, this, &Widget_FileManagement::deleteFiles);
  connect(m_pSaveAsBtn, &QToolButton::clicked, this, &Widget_FileManagement::savaAs);
  connect(m_pTreeView, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    // Both tabs hold the same choice, an index of the group model.
    const QModelIndex source = m_pProxy ? m_pProxy->mapToSource(index) : index;
    m_pPictureTab->doTreeItemClicked(source);
    m_pVideoTab->doTreeItemClicked(source);
  });
  connectTab(m_pPictureTab);
  connectTab(m_pVideoTab);
  connect(m_pWork, &FileManagementWork::searchFinishedRequest, this, &Widget_FileManagement::searchFinishedRespone);
  connect(m_pWork, &FileManagementWork::removeFileFinished, this, &Widget_FileManagement::removeFileFinishedRespone);
  connect(m_pTabWidget, &QTabWidget::currentChanged, this, &Widget_FileManagement::applyTreeRule);
}

void Widget_FileManagement::buildForm() {
  setObjectName(QStringLiteral("Widget_FileManagement"));
  resize(630, 496);
  QVAppSettings* settings = QVAppSettings::instance();
  const bool dark = settings && settings->edition(QVEditionFlag::darkThemeEdition);
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setBrush(QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(ground);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);

  m_pGroupTreeWidget = new QWidget(this);
  m_pGroupTreeWidget->setObjectName(QStringLiteral("m_pGroupTreeWidget"));
  m_pGroupTreeWidget->setFixedWidth(205);
  auto* treeLayout = new QVBoxLayout(m_pGroupTreeWidget);
  treeLayout->setObjectName(QStringLiteral("m_pGroupLayout"));
  treeLayout->setSpacing(3);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  m_pTreeView = new QvTreeView(m_pGroupTreeWidget);
  m_pTreeView->setObjectName(QStringLiteral("fileManagementTree"));
  m_pTreeView->setAnimated(true);
  m_pTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_pTreeView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_pTreeView->header()->hide();
  m_pTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_pTreeView->header()->setStretchLastSection(false);
  m_pTreeView->setFocusPolicy(Qt::NoFocus);
  m_pTreeView->setIconSize(QSize(25, 25));
  auto* delegate = new QvItemDelegate;
  delegate->setParent(m_pTreeView);
  m_pTreeView->setItemDelegate(delegate);
  if (QAbstractItemModel* model = Model_ServiceLocator::groupTree()) {
    m_pProxy = new qvTreeModelProxy(true, this);
    m_pProxy->setRexType(qvTreeModelProxy::rexChannels);
    m_pProxy->setDynamicSortFilter(true);
    m_pProxy->setSourceModel(model);
    m_pTreeView->setModel(m_pProxy);
    m_pTreeView->setProxyModel(m_pProxy);
  }
  treeLayout->addWidget(m_pTreeView, 1);
  row->addWidget(m_pGroupTreeWidget);

  m_pBtnShow = new QPushButton(this);
  m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
  m_pBtnShow->setMaximumWidth(10);
  m_pBtnShow->setIconSize(QSize(8, 8));
  m_pBtnShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_pBtnShow->setIcon(QIcon(pngResUrl(QStringLiteral("preview/hide"))));
  m_pBtnShow->setStyleSheet(dark ? QStringLiteral("background-color: rgb(27, 33, 38); border:0px;")
                                 : QStringLiteral("background-color: rgb(166, 191, 205); border:0px;"));
  row->addWidget(m_pBtnShow);

  m_pTabWidget = new QTabWidget(this);
  m_pTabWidget->setObjectName(QStringLiteral("tabWidget"));
  m_pPictureTab = new Widget_FileSearch_Picture(m_pTabWidget);
  m_pVideoTab = new Widget_FileSearch_Video(m_pTabWidget);
  m_pTabWidget->addTab(m_pPictureTab, coreText(kTextPicturesTab));
  m_pTabWidget->addTab(m_pVideoTab, coreText(kTextRecordsTab));
  row->addWidget(m_pTabWidget, 1);
  column->addLayout(row, 1);

  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("frame"));
  auto* buttons = new QHBoxLayout(bottom);
  buttons->setSpacing(20);
  buttons->addStretch();
  m_pDeleteBtn = pageButton(bottom, "m_pDeleteBtn", coreText(kTextDeleteTip), "preview/Delete");
  m_pSaveAsBtn = pageButton(bottom, "m_pSaveAsBtn", coreText(kTextSaveAsTip), "preview/SaveView");
  buttons->addWidget(m_pDeleteBtn);
  buttons->addWidget(m_pSaveAsBtn);
  buttons->addStretch();
  column->addWidget(bottom);
}

void Widget_FileManagement::connectTab(Widget_FileSearch* tab) {
  connect(tab, &Widget_FileSearch::searchFileRequest, this, &Widget_FileManagement::doSearchFiles);
  connect(tab, &Widget_FileSearch::searchDelItemRequest, this, &Widget_FileManagement::searchDelItemRespone);
  connect(tab, &Widget_FileSearch::copySelectFiles, this, &Widget_FileManagement::savaAs);
  connect(tab, &Widget_FileSearch::deleteSelectFiles, this, &Widget_FileManagement::deleteFiles);
}

Widget_FileSearch* Widget_FileManagement::currentTab() const {
  return qobject_cast<Widget_FileSearch*>(m_pTabWidget->currentWidget());
}

void Widget_FileManagement::showOrHideWidget() {
  const bool show = m_pGroupTreeWidget->isHidden();
  m_pGroupTreeWidget->setVisible(show);
  m_pBtnShow->setIcon(QIcon(pngResUrl(show ? QStringLiteral("preview/hide") : QStringLiteral("preview/show"))));
}

void Widget_FileManagement::applyTreeRule(int tabIndex) {
  const auto* tab = qobject_cast<Widget_FileSearch*>(m_pTabWidget->widget(tabIndex));
  m_pTreeView->setEnabled(!tab || !tab->searchDeleted());
}

void Widget_FileManagement::searchDelItemRespone(bool searchDeleted) {
  m_pTreeView->setEnabled(!searchDeleted);
  m_pWork->setSearchInType(searchDeleted);
}

QPoint Widget_FileManagement::tabsCentre() const {
  return mapToGlobal(m_pTabWidget->pos()) + QPoint(m_pTabWidget->width() / 2, m_pTabWidget->height() / 2);
}

void Widget_FileManagement::resizeEvent(QResizeEvent* event) {
  m_pWork->setWaittingDlgPos(tabsCentre());
  QFrame::resizeEvent(event);
}

void Widget_FileManagement::doSearchFiles(QVFileSearch search) {
  m_pWork->setWaittingDlgPos(tabsCentre());
  if (search.searchIn == 1) {
    // Every channel of the tree: the search keeps the files of the others,
    // those of channels deleted from it.
    search.channelIds.clear();
    if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree())
      for (const qvGroupData* group : tree->groupMap()) search.channelIds += Widget_FileSearch::channelIdsBelow(group);
  }
  m_pWork->searchFileWorker(search);
}

void Widget_FileManagement::searchFinishedRespone(const QStringList& files) {
  Widget_FileSearch* tab = currentTab();
  if (!tab) return;
  if (files.isEmpty()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNoFileFound));
    return;
  }
  tab->updatePicureView(files);
}

bool Widget_FileManagement::confirmDelete(int files) {
  const QString question =
      files == 1 ? coreText(kTextDeleteOne) : coreText(kTextDeleteSeveral).arg(files);
  Dialog_Base frame(new Widget_ConfirmBox(question), coreText(kTextDeleteTip));
  frame.setObjectName(QStringLiteral("deleteFilesQuestion"));
  frame.activateWindow();
  return frame.exec() == ResultConfirmed;
}

void Widget_FileManagement::deleteFiles() {
  Widget_FileSearch* tab = currentTab();
  if (!tab || !tab->hasSearchFiles()) return;
  tab->removeSelectFile();
  const QStringList files = tab->getSelectFiles();
  if (files.isEmpty()) return;
  // Files deleted here are gone for good: the operator says so first.
  if (!confirmDelete(files.size())) return;
  m_pWork->removeFileWorker(files, tab->fileKind() != 0);
}

void Widget_FileManagement::removeFileFinishedRespone() {
  if (Widget_FileSearch* tab = currentTab()) tab->removePictures();
}

void Widget_FileManagement::savaAs() {
  Widget_FileSearch* tab = currentTab();
  if (!tab || !tab->hasSearchFiles()) return;
  tab->copySelectFile();
  const QStringList files = tab->getSelectFiles();
  if (files.isEmpty()) return;
  if (tab->fileKind() != 0) m_pWork->setGroupData(tab->groupNode());
  m_pWork->copyFileWorker(files, tab->fileKind() != 0);
}

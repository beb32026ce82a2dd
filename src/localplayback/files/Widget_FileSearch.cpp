/*
 * Turns the search criteria and the choice made in the tree into a search request, and shows the
 * files found as thumbnails in pages. A tree click stores ids and guarded node pointers, which the
 * search button checks and expands into channel ids before searchFileRequest leaves with them. The
 * paths come back through updatePicureView. Deleting and saving share m_fileList: removeSelectFile
 * or copySelectFile fills it, getSelectFiles hands it out, and removePictures later takes the same
 * files off the view, so nothing may refill the list in between.
 */
#include "localplayback/files/Widget_FileSearch.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/files/LocalFilesLog.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "localplayback/files/QVPictureView.h"
#include "settings/QVAppSettings.h"
#include "widgets/controls/QVXPComboBox.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "widgets/dialogs/QVFileDialog.h"
#include "widgets/paging/Widget_FileSearch_Paging.h"

namespace {

constexpr int kTextSearchIn = 805;
constexpr int kTextChosenItem = 639;
constexpr int kTextDeletedChannels = 640;
constexpr int kTextType = 793;
constexpr int kTextStart = 798;
constexpr int kTextEnd = 799;
constexpr int kTextSearch = 764;
constexpr int kTextNoGroup = 807;
constexpr int kTextNoChannel = 808;
constexpr int kTextAllChannels = 4881;
constexpr int kTextTopChosen = 643;
constexpr int kTextEndBeforeStart = 641;
constexpr int kTextNothingChosen = 485;
constexpr int kTextNotOfKind = 112;
// Times pass through this text form on their way into the request, which cuts them to whole
// seconds.
const QString kRequestTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QVGroupTreeLookupApi* treeLookup() { return Model_ServiceLocator::service<QVGroupTreeLookupApi>(); }

// Without a tree, as for an id the map lacks, the answer is no.
bool groupExists(qint64 id) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  return tree && tree->groupMap().value(quint64(id)) != nullptr;
}

bool channelExists(qint64 id) {
  QVGroupTreeLookupApi* tree = treeLookup();
  return tree && tree->getChForID(quint64(id)) != nullptr;
}

QLabel* criteriaLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setMinimumSize(75, 23);
  return label;
}

}  // namespace

// buildForm() comes first because it creates the widgets connected below. It also fills the
// search-in box before that box is connected: the first item added to an empty combo box changes
// its current index, and would otherwise run searchInCurIndexChanged during construction.
Widget_FileSearch::Widget_FileSearch(QWidget* parent) : QWidget(parent) {
  buildForm();
  // Selector and view drive each other: a page picked in one is shown by the other, and the view's
  // page count goes back to the selector.
  connect(m_pPaging, &Widget_FileSearch_Paging::openPage, m_pPictureView, &QVPictureView::setCurPage);
  connect(m_pPictureView, &QVPictureView::pageCountChanged, m_pPaging, &Widget_FileSearch_Paging::setPages);
  connect(m_pComSearch, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &Widget_FileSearch::searchInCurIndexChanged);
  connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_FileSearch::doBtnSearchClicked);
  connect(m_pPictureView, &QVPictureView::mouseDoubleClicked, this, &Widget_FileSearch::openSelectedFile);
  connect(m_pPictureView, &QVPictureView::ActionDelFileTrigger, this, &Widget_FileSearch::deleteSelectFiles);
  connect(m_pPictureView, &QVPictureView::ActionCopyFileTrigger, this, &Widget_FileSearch::copySelectFiles);
}

void Widget_FileSearch::buildForm() {
  setObjectName(QStringLiteral("Widget_FileSearch"));
  QVAppSettings* settings = QVAppSettings::instance();
  const bool dark = settings && settings->edition(QVEditionFlag::darkThemeEdition);
  // A child widget paints no background of its own unless this is set, and the palette colour
  // below would not show.
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, dark ? QColor(27, 33, 38) : QColor(245, 247, 248));
  setPalette(ground);

  auto* column = new QVBoxLayout(this);
  auto* criteria = new QGridLayout;
  criteria->addWidget(criteriaLabel(this, "m_pLabSearchIn", coreText(kTextSearchIn)), 0, 0);
  m_pComSearch = new QVXPComboBox(this);
  m_pComSearch->setObjectName(QStringLiteral("m_pComSearch"));
  m_pComSearch->setMinimumSize(150, 23);
  // The item data, not the position, goes into the request as searchIn: 0 needs a choice in the
  // tree, 1 does not.
  m_pComSearch->addItem(coreText(kTextChosenItem), 0);
  m_pComSearch->addItem(coreText(kTextDeletedChannels), 1);
  criteria->addWidget(m_pComSearch, 0, 1);
  criteria->addWidget(criteriaLabel(this, "m_pLabSearchIn_2", coreText(kTextType)), 1, 0);
  m_pComSearchType = new QVXPComboBox(this);
  m_pComSearchType->setObjectName(QStringLiteral("m_pComSearchType"));
  m_pComSearchType->setMinimumSize(150, 23);
  criteria->addWidget(m_pComSearchType, 1, 1);
  criteria->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed), 0, 2);
  criteria->addWidget(criteriaLabel(this, "m_pLabStartTime", coreText(kTextStart)), 0, 3);
  // Read once, so that both editors get the same date even if midnight passes between them; the
  // default window is the whole day, 00:00:00 to 23:59:59.
  const QDate today = QDate::currentDate();
  m_pDateTimeEditStart = new QvDateTimeEdit(this);
  m_pDateTimeEditStart->setObjectName(QStringLiteral("m_pDateTimeEditStart"));
  m_pDateTimeEditStart->setMinimumSize(150, 23);
  m_pDateTimeEditStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
  criteria->addWidget(m_pDateTimeEditStart, 0, 4);
  criteria->addWidget(criteriaLabel(this, "m_pLabEndTime", coreText(kTextEnd)), 1, 3);
  m_pDateTimeEditEnd = new QvDateTimeEdit(this);
  m_pDateTimeEditEnd->setObjectName(QStringLiteral("m_pDateTimeEditEnd"));
  m_pDateTimeEditEnd->setMinimumSize(150, 23);
  m_pDateTimeEditEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
  criteria->addWidget(m_pDateTimeEditEnd, 1, 4);
  criteria->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed), 0, 5);
  m_pBtnSearch = new QPushButton(coreText(kTextSearch), this);
  m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
  m_pBtnSearch->setMinimumSize(125, 23);
  criteria->addWidget(m_pBtnSearch, 0, 6, 2, 1);
  // The empty column 7 takes the spare width and keeps the criteria packed together.
  criteria->setColumnStretch(7, 1);
  column->addLayout(criteria);

  auto* labels = new QHBoxLayout;
  m_pLabTab = new QLabel(this);
  m_pLabTab->setObjectName(QStringLiteral("m_pLabTab"));
  m_pLabDevice = new QLabel(coreText(kTextNoGroup), this);
  m_pLabDevice->setObjectName(QStringLiteral("m_pLabDevice"));
  m_pLabChannel = new QLabel(coreText(kTextNoChannel), this);
  m_pLabChannel->setObjectName(QStringLiteral("m_pLabChannel"));
  for (QLabel* label : {m_pLabTab, m_pLabDevice, m_pLabChannel}) {
    label->setMinimumSize(125, 23);
    labels->addWidget(label);
  }
  labels->addStretch();
  column->addLayout(labels);

  m_pPictureView = new QVPictureView(this);
  m_pPictureView->setObjectName(QStringLiteral("m_pPictureView"));
  m_pPictureView->setMinimumSize(500, 300);
  column->addWidget(m_pPictureView, 1);
  auto* pages = new QHBoxLayout;
  pages->addStretch();
  m_pPaging = new Widget_FileSearch_Paging(this);
  m_pPaging->setObjectName(QStringLiteral("m_pPaging"));
  pages->addWidget(m_pPaging);
  column->addLayout(pages);
}

// Walks depth first, putting the channels below a nested node in that node's place. A group
// holding channel 4, a subgroup with 7 and 9, then channel 5 gives 4, 7, 9, 5; a null node gives
// an empty list.
QVector<quint64> Widget_FileSearch::channelIdsBelow(const qvItemData* node) {
  QVector<quint64> ids;
  if (!node) return ids;
  for (const qvItemData* child : node->children()) {
    if (child->getTreeItemType() == qvItemData::ChannelItem)
      ids.append(child->m_ID);
    else
      ids += channelIdsBelow(child);
  }
  return ids;
}

// Replaces the whole list. The number of each pair becomes the item data that doBtnSearchClicked
// reads as subType, so the search depends on the numbers and not on the order of the entries.
void Widget_FileSearch::InitFileCombox(const QList<QPair<QString, int>>& choices) {
  m_pComSearchType->clear();
  for (const auto& choice : choices) m_pComSearchType->addItem(choice.first, choice.second);
}

void Widget_FileSearch::InitTabText(const QString& text) { m_pLabTab->setText(text); }

bool Widget_FileSearch::DeviceAvailable() const {
  // The guarded pointers turn null by themselves when their node is destroyed, so this catches a
  // choice whose nodes are gone.
  if (!m_group && !m_channel) return false;
  if (m_groupId == -1 && m_channelId == -1) return false;
  // A node can still exist after it has left the tree, so the ids are looked up as well. For a
  // channel both ids are set: channel 12 of group 3 fails if either 12 or 3 is missing.
  if (m_groupId != -1 && !groupExists(m_groupId)) return false;
  if (m_channelId != -1 && !channelExists(m_channelId)) return false;
  return true;
}

// Takes over the clicked node as the new choice. An invalid index, or one the tree cannot resolve,
// leaves the previous choice and labels untouched.
void Widget_FileSearch::doTreeItemClicked(const QModelIndex& index) {
  if (!index.isValid() || !index.model()) return;
  QVGroupTreeLookupApi* tree = treeLookup();
  qvItemData* node = tree ? tree->objectPointFromIndex(index) : nullptr;
  if (!node) return;
  // Reset before the switch, so that a node that is neither group nor channel ends with nothing
  // chosen and DeviceAvailable() refuses it, instead of the last choice living on.
  m_groupId = -1;
  m_channelId = -1;
  m_group = nullptr;
  m_channel = nullptr;
  switch (node->getTreeItemType()) {
    case qvItemData::GroupItem:
      m_group = qobject_cast<qvGroupData*>(node);
      m_groupId = qint64(node->m_ID);
      m_pLabDevice->setText(node->itemName());
      m_pLabChannel->setText(coreText(kTextAllChannels));
      break;
    case qvItemData::ChannelItem: {
      auto* channel = qobject_cast<qvChannelData*>(node);
      m_channel = channel;
      m_channelId = qint64(node->m_ID);
      if (channel) {
        // The channel's own group is recorded beside it, for DeviceAvailable() to check and
        // groupNode() to return; a set m_group therefore does not mean that a group was clicked.
        m_groupId = qint64(channel->m_groupID);
        if (QVTreeModelBase* model = Model_ServiceLocator::groupTree())
          m_group = model->groupMap().value(channel->m_groupID);
        m_pLabDevice->setText(channel->getDeviceName());
      }
      m_pLabChannel->setText(node->itemName());
      break;
    }
    default:
      m_pLabDevice->setText(coreText(kTextNoGroup));
      m_pLabChannel->setText(coreText(kTextTopChosen));
      break;
  }
}

void Widget_FileSearch::searchInCurIndexChanged(int index) {
  m_bSearchDeleted = m_pComSearch->itemData(index).toInt() != 0;
  emit searchDelItemRequest(m_bSearchDeleted);
}

void Widget_FileSearch::doBtnSearchClicked() {
  const QDateTime start = m_pDateTimeEditStart->dateTime();
  const QDateTime end = m_pDateTimeEditEnd->dateTime();
  // Compared to the second, as the editors show them.
  if (end.toSecsSinceEpoch() < start.toSecsSinceEpoch()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextEndBeforeStart));
    return;
  }
  QVFileSearch request;
  request.fileKind = m_fileKind;
  request.searchIn = m_pComSearch->currentData().toInt();
  request.subType = m_pComSearchType->currentData().toInt();
  // Kept so that updatePicureView can pass the view the type that was asked for, whatever the box
  // shows by then.
  m_subType = request.subType;
  request.endTime = Model_ServiceLocator::getDateTime(end.toString(kRequestTimeFormat));
  request.startTime = Model_ServiceLocator::getDateTime(start.toString(kRequestTimeFormat));
  // A search in deleted channels skips this block: its request leaves with no channel ids and
  // without a look at the tree's choice.
  if (request.searchIn == 0) {
    if (!DeviceAvailable()) {
      QVNotice::show(QVNoticeType::Failure, coreText(kTextNothingChosen));
      return;
    }
    // The channel must be tested first: choosing one sets m_group as well, and the other order
    // would search its whole group.
    if (m_channel)
      request.channelIds.append(m_channel->m_ID);
    else
      request.channelIds = channelIdsBelow(m_group);
  }
  // Reached only when the checks have passed, so a refused search leaves the earlier results on
  // show. Clearing belongs here because updatePicureView adds files without calling clear()
  // itself.
  m_pPictureView->clear();
  m_pPaging->resetWidget();
  emit searchFileRequest(request);
}

void Widget_FileSearch::updatePicureView(const QStringList& files) {
  // The view learns kind and type before it gets the files; kind 0 gives view type 0, other kinds
  // give 1.
  m_pPictureView->setViewType(m_fileKind != 0 ? 1u : 0u, unsigned(m_subType));
  m_pPictureView->addFiles(files);
}

qvGroupData* Widget_FileSearch::groupNode() const { return m_group.data(); }

bool Widget_FileSearch::hasSearchFiles() const { return !m_pPictureView->getSelectedFiles().isEmpty(); }

// Deletes nothing: it freezes the current selection, so that removePictures() takes off the same
// files even if the selection has changed since.
void Widget_FileSearch::removeSelectFile() { m_fileList = m_pPictureView->getSelectedFiles(); }

void Widget_FileSearch::removePictures() { m_pPictureView->removePictures(m_fileList); }

void Widget_FileSearch::copySelectFile() {
  // Emptied first, so that each early return below leaves an empty list, which tells the caller
  // that there is nothing to copy.
  m_fileList.clear();
  const QStringList selected = m_pPictureView->getSelectedFiles();
  if (selected.isEmpty()) return;
  QVFileDialog dialog;
  const QString& first = selected.first();
  // Opens the dialog in the folder of the first selected file: "D:/pic/a.png" gives "D:/pic".
  dialog.m_directory = first.left(first.lastIndexOf(QLatin1Char('/')));
  dialog.m_nameFilters = saveFilters();
  if (selected.size() == 1) {
    dialog.m_acceptMode = 1;  // save
    dialog.m_fileMode = 0;    // any file
  } else {
    dialog.m_fileMode = 2;  // a folder
  }
  dialog.showDialog();
  const QString chosen = dialog.m_selectedFile;
  if (chosen.isEmpty()) return;
  if (selected.size() == 1) {
    // Checked here because a single target is a file name; for several files the choice is a
    // folder, which has no kind.
    if (!isKindFile(chosen)) {
      QVNotice::show(QVNoticeType::Failure, coreText(kTextNotOfKind));
      return;
    }
    m_fileList = QStringList{first, chosen};
    return;
  }
  m_fileList = selected;
  // The folder goes last. Three selected files give four entries and one file gives two, so a list
  // of two is a source and its target, and a longer one ends in a folder.
  m_fileList.append(chosen);
}

/*
 * Builds the widget tree of the face page in one pass and keeps a pointer to each widget that
 * other code needs. The small helpers create named, preset widgets without a parent; setupUi puts
 * them into nested layouts, and Qt makes them children of the page, or of a container inside it,
 * once their layout is attached there. The texts come last, because retranslateUi dereferences
 * pointers that are null until setupUi has filled them. Only appearance and arrangement are
 * settled here: no signal is connected and no data is loaded.
 */
#include "face/page/QVFaceIDForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "face/widgets/QVComparePicWidget.h"
#include "face/widgets/QVFacePlaybackWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "widgets/SSToolButton.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "widgets/picture/QVFacePicWidget.h"

namespace {

// Hands back the same pointer with its own type, so a widget can be created, named and stored in a
// typed member in one expression.
template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Each call makes a new item because a layout owns and deletes the items added to it; one spacer
// must not be shared between two layouts.
QSpacerItem* hSpacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }
QSpacerItem* vSpacer() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }

QLabel* detailLabel(const char* name) {
  auto* label = named(new QLabel, name);
  label->setMaximumWidth(150);
  return label;
}

// Read-only still lets the operator select and copy the value, and code can still set it. The
// width limit is the same as in detailLabel, so caption and value share one narrow column.
QLineEdit* detailEdit(const char* name) {
  auto* edit = named(new QLineEdit, name);
  edit->setReadOnly(true);
  edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  edit->setMinimumHeight(23);
  edit->setMaximumWidth(150);
  return edit;
}

QvDateTimeEdit* dateEdit(const char* name) {
  auto* edit = named(new QvDateTimeEdit, name);
  edit->setMinimumSize(180, 20);
  edit->setCalendarPopup(true);
  // Case matters in the format: MM is the month and mm the minutes, while HH counts in 24 hours,
  // so two in the afternoon shows as 14.
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return edit;
}

// A scroll area whose resizable content holds the one widget.
QScrollArea* scrolled(QWidget* content, const char* area, const char* inner) {
  auto* scroll = named(new QScrollArea, area);
  // Without this the contents would keep their own size instead of following the width and height
  // of the viewport.
  scroll->setWidgetResizable(true);
  auto* contents = named(new QWidget, inner);
  auto* layout = new QVBoxLayout(contents);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  // The layout has to be in place before setWidget, or the contents may not show. The scroll area
  // then owns the contents, and through them the content widget.
  scroll->setWidget(contents);
  return scroll;
}

}  // namespace

// Call it once, on a page that has no layout yet: Qt refuses a second layout on a widget, and a
// second run would overwrite the pointers to the first set of widgets.
void QVFaceIDForm::setupUi(QFrame* page) {
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("QVFaceID"));
  page->resize(1024, 728);
  auto* top = new QHBoxLayout(page);
  top->setSpacing(4);
  top->setContentsMargins(2, 2, 2, 2);

  // ---- Left column ----
  auto* left = new QVBoxLayout;
  auto* modes = new QHBoxLayout;
  // A margin of -1 leaves that side unset; for a layout nested in another one Qt then uses 0. The
  // same holds for the other -1 margins below.
  modes->setContentsMargins(-1, 16, -1, 16);
  // The two mode buttons end up with the page as their common parent, which is what makes them
  // exclude each other without a button group. Moving one into another container would break that.
  m_pRadFace = named(new QRadioButton, "m_pRadFace");
  m_pRadHuman = named(new QRadioButton, "m_pRadHuman");
  for (QRadioButton* mode : {m_pRadFace, m_pRadHuman}) {
    mode->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mode->setIconSize(QSize(32, 32));
    modes->addWidget(mode);
  }
  left->addLayout(modes);

  auto* span = new QGridLayout;
  m_pLabStartTime = named(new QLabel, "m_pLabStartTime");
  m_pLabEndTime = named(new QLabel, "m_pLabEndTime");
  m_pDateStart = dateEdit("m_pDateStart");
  m_pDateEnd = dateEdit("m_pDateEnd");
  m_pBtnAlarmGrp = named(new QPushButton, "m_pBtnAlarmGrp");
  m_pBtnChannels = named(new QPushButton, "m_pBtnChannels");
  m_pBtnAlarmGrp->setMinimumHeight(25);
  m_pBtnChannels->setMinimumHeight(25);
  // Row 0 holds the start time and the group button, row 1 the end time and the channel button;
  // the grid keeps captions, editors and buttons aligned in columns.
  span->addWidget(m_pLabStartTime, 0, 0);
  span->addWidget(m_pDateStart, 0, 1);
  span->addWidget(m_pBtnAlarmGrp, 0, 2);
  span->addWidget(m_pLabEndTime, 1, 0);
  span->addWidget(m_pDateEnd, 1, 1);
  span->addWidget(m_pBtnChannels, 1, 2);
  auto* spanRow = new QHBoxLayout;
  spanRow->setContentsMargins(0, -1, -1, -1);
  spanRow->addLayout(span);
  left->addLayout(spanRow);

  // Work area: the face page or the human/vehicle page above the player.
  auto* work = new QVBoxLayout;
  work->setSpacing(4);
  stackedWidget = named(new QStackedWidget, "stackedWidget");

  m_pPageFace = named(new QWidget, "m_pPageFace");
  auto* facePage = new QVBoxLayout(m_pPageFace);
  facePage->setSpacing(0);
  facePage->setContentsMargins(0, 0, 0, 0);
  m_pFrameComparePic = named(new QFrame, "m_pFrameComparePic");
  m_pFrameComparePic->setFrameShape(QFrame::StyledPanel);
  m_pFrameComparePic->setFrameShadow(QFrame::Raised);
  auto* compare = new QVBoxLayout(m_pFrameComparePic);
  compare->setSpacing(2);
  compare->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QHBoxLayout;
  m_pChkAll = named(new QCheckBox, "m_pChkAll");
  m_pBtnAdd = named(new QToolButton, "m_pBtnAdd");
  m_pBtnDel = named(new QToolButton, "m_pBtnDel");
  m_pBtnAdd->setIconSize(QSize(20, 20));
  m_pBtnDel->setIconSize(QSize(20, 20));
  tools->addWidget(m_pChkAll);
  tools->addWidget(m_pBtnAdd);
  tools->addWidget(m_pBtnDel);
  // The spacer takes the spare width, which keeps the box and both tool buttons together at the
  // left.
  tools->addItem(hSpacer());
  compare->addLayout(tools);
  m_pComparePic = named(new QVComparePicWidget, "m_pComparePic");
  scrollArea = scrolled(m_pComparePic, "scrollArea", "scrollAreaWidgetContents");
  compare->addWidget(scrollArea);
  auto* searchRow = new QHBoxLayout;
  m_pLabSimilarity = named(new QLabel, "m_pLabSimilarity");
  m_pEditSimilarity = named(new QLineEdit, "m_pEditSimilarity");
  m_pEditSimilarity->setMinimumHeight(23);
  label_2 = named(new QLabel, "label_2");
  m_pBtnSearch = named(new QPushButton, "m_pBtnSearch");
  m_pBtnSearch->setMinimumSize(100, 35);
  searchRow->addWidget(m_pLabSimilarity);
  searchRow->addWidget(m_pEditSimilarity);
  searchRow->addWidget(label_2);
  searchRow->addItem(hSpacer());
  searchRow->addWidget(m_pBtnSearch);
  compare->addLayout(searchRow);
  facePage->addWidget(m_pFrameComparePic);
  // Added first, so this page has index 0 in the stack.
  stackedWidget->addWidget(m_pPageFace);

  m_pPageHuman = named(new QWidget, "m_pPageHuman");
  auto* humanPage = new QVBoxLayout(m_pPageHuman);
  humanPage->setSpacing(2);
  humanPage->setContentsMargins(2, 2, 2, 2);
  auto* kinds = new QHBoxLayout;
  kinds->setContentsMargins(-1, 30, -1, 20);
  m_pChkHuman = named(new QCheckBox, "m_pChkHuman");
  m_pChkVehicle = named(new QCheckBox, "m_pChkVehicle");
  m_pChkHuman->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_pChkVehicle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_pBtnSearchHV = named(new QPushButton, "m_pBtnSearchHV");
  m_pBtnSearchHV->setMinimumHeight(30);
  kinds->addWidget(m_pChkHuman);
  kinds->addWidget(m_pChkVehicle);
  kinds->addWidget(m_pBtnSearchHV);
  humanPage->addLayout(kinds, 2);
  groupBox = named(new QGroupBox, "groupBox");
  groupBox->setMinimumHeight(100);
  auto* boxLayout = new QVBoxLayout(groupBox);
  boxLayout->setSpacing(0);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  auto* details = new QVBoxLayout;
  details->setContentsMargins(-1, -1, -1, 0);
  auto* infoRow = new QHBoxLayout;
  infoRow->setContentsMargins(-1, 10, -1, 10);
  m_pLabSnapInfo = named(new QLabel, "m_pLabSnapInfo");
  // Starts from the label's current font so that the family is kept; only the size and weight
  // change. 75 is QFont::Bold on the 0 to 99 scale.
  QFont bold = m_pLabSnapInfo->font();
  bold.setPointSize(10);
  bold.setWeight(75);
  m_pLabSnapInfo->setFont(bold);
  infoRow->addWidget(m_pLabSnapInfo);
  details->addLayout(infoRow, 1);
  auto* fields = new QHBoxLayout;
  fields->setContentsMargins(-1, -1, 0, -1);
  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(2, 2, 2, 2);
  m_pLabCh = detailLabel("m_pLabCh");
  m_pEditCh = detailEdit("m_pEditCh");
  m_pLabStart = detailLabel("m_pLabStart");
  m_pEditStart = detailEdit("m_pEditStart");
  m_pLabEnd = detailLabel("m_pLabEnd");
  m_pEditEnd = detailEdit("m_pEditEnd");
  m_pLabID = detailLabel("m_pLabID");
  m_pEditID = detailEdit("m_pEditID");
  m_pLabType = detailLabel("m_pLabType");
  m_pEditType = detailEdit("m_pEditType");
  // The element type is spelled out because labels and editors have different pointer types, from
  // which a plain braced list can't deduce one. The order is the order from top to bottom.
  for (QWidget* w : std::initializer_list<QWidget*>{m_pLabCh, m_pEditCh, m_pLabStart, m_pEditStart, m_pLabEnd,
                                                    m_pEditEnd, m_pLabID, m_pEditID, m_pLabType, m_pEditType})
    texts->addWidget(w);
  // Takes the spare height, so the captions and values stay packed at the top.
  texts->addItem(vSpacer());
  auto* picture = new QVBoxLayout;
  picture->setContentsMargins(2, 2, 2, 2);
  m_pHVPicWidget = named(new QVFacePicWidget, "m_pHVPicWidget");
  m_pHVPicWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  picture->addWidget(m_pHVPicWidget, 3);
  picture->addItem(vSpacer());
  // addItem takes no stretch factor, so the spacer, item 1 of this layout, gets its own here. With
  // 3 for the picture, 400 free pixels split into about 300 and 100.
  picture->setStretch(1, 1);
  fields->addLayout(texts);
  fields->addLayout(picture);
  details->addLayout(fields, 4);
  boxLayout->addLayout(details);
  humanPage->addWidget(groupBox);
  stackedWidget->addWidget(m_pPageHuman);

  // The player sits outside the stack, so it stays in view whichever work area is shown.
  m_pVideo = named(new QVFacePlaybackWidget, "m_pVideo");
  // Heights are shared 3 to 2 with the player: of 504 pixels, 4 go to the spacing, 300 to the
  // stack and 200 to the player, unless a minimum size needs more.
  work->addWidget(stackedWidget, 3);
  work->addWidget(m_pVideo, 2);
  left->addLayout(work);

  auto* back = new QHBoxLayout;
  back->setContentsMargins(-1, -1, -1, 0);
  m_pBtnReturn = named(new QPushButton, "m_pBtnReturn");
  m_pBtnReturn->setMinimumSize(150, 25);
  back->addWidget(m_pBtnReturn);
  back->addItem(hSpacer());
  left->addLayout(back);
  // Attaching the column gives its widgets their parent; until here they had none. The columns
  // share the width 2 to 5, but the left one gets more when its minimum needs it, as the date
  // editors alone take at least 180 pixels beside a caption and a button.
  top->addLayout(left, 2);

  // ---- Right column ----
  auto* right = new QVBoxLayout;
  m_pSearchPic = named(new QVSearchPicWidget, "m_pSearchPic");
  scrollArea_2 = scrolled(m_pSearchPic, "scrollArea_2", "scrollAreaWidgetContents_3");
  // The bar row below has no stretch, so it keeps its preferred height and the spare height goes
  // to the result grid.
  right->addWidget(scrollArea_2, 4);
  auto* barRow = new QHBoxLayout;
  barRow->setSpacing(3);
  auto* barColumn = new QVBoxLayout;
  barColumn->setSpacing(2);
  auto* bar = new QHBoxLayout;
  m_pBtnMCompare = named(new QPushButton, "m_pBtnMCompare");
  m_pBtnMCompare->setMinimumHeight(25);
  m_pBtnFirst = named(new SSToolButton(nullptr, false), "m_pBtnFirst");
  m_pBtnPrev = named(new SSToolButton(nullptr, false), "m_pBtnPrev");
  m_pEditPage = named(new QLineEdit, "m_pEditPage");
  m_pEditPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Sets minimum and maximum width alike, so the horizontal part of the size policy above has no
  // effect.
  m_pEditPage->setFixedWidth(100);
  m_pEditPage->setMinimumHeight(23);
  m_pLabPage = named(new QLabel, "m_pLabPage");
  m_pLabPage->setMinimumHeight(25);
  m_pBtnNext = named(new SSToolButton(nullptr, false), "m_pBtnNext");
  m_pBtnLast = named(new SSToolButton(nullptr, false), "m_pBtnLast");
  bar->addWidget(m_pBtnMCompare);
  // This spacer and the one after the paging controls share the spare width equally, which centres
  // the controls between the compare button and the right edge.
  bar->addItem(hSpacer());
  for (QWidget* w : std::initializer_list<QWidget*>{m_pBtnFirst, m_pBtnPrev, m_pEditPage, m_pLabPage, m_pBtnNext,
                                                    m_pBtnLast})
    bar->addWidget(w);
  bar->addItem(hSpacer());
  barColumn->addLayout(bar);
  barRow->addLayout(barColumn, 1);
  right->addLayout(barRow);
  top->addLayout(right, 5);

  retranslateUi(page);
  // Index 1 is m_pPageHuman, because m_pPageFace was added first; changing the order of the
  // addWidget calls changes what this selects.
  stackedWidget->setCurrentIndex(1);
}

// Needs the widgets of setupUi. It sets captions only and leaves the values in editors and check
// boxes alone. The mode, add, delete and paging buttons get no text here.
void QVFaceIDForm::retranslateUi(QFrame* page) {
  page->setWindowTitle(QStringLiteral("Form"));
  m_pLabStartTime->setText(QStringLiteral("Start Time"));
  m_pLabStart->setText(QStringLiteral("Start Time"));
  m_pLabEndTime->setText(QStringLiteral("End Time"));
  m_pLabEnd->setText(QStringLiteral("End Time"));
  m_pBtnChannels->setText(QStringLiteral("Channels"));
  m_pBtnAlarmGrp->setText(QStringLiteral("AlarmGroup"));
  m_pChkAll->setText(QStringLiteral("Select All"));
  m_pLabSimilarity->setText(QStringLiteral("Similarity"));
  label_2->setText(QStringLiteral("%"));
  m_pBtnSearch->setText(QStringLiteral("Search"));
  m_pChkHuman->setText(QStringLiteral("Human"));
  m_pChkVehicle->setText(QStringLiteral("Vehicle"));
  m_pBtnSearchHV->setText(QStringLiteral("Search"));
  m_pLabSnapInfo->setText(QStringLiteral("Snapped Information"));
  m_pLabCh->setText(QStringLiteral("Channel"));
  m_pLabID->setText(QStringLiteral("ID"));
  m_pLabType->setText(QStringLiteral("Type"));
  m_pBtnReturn->setText(QStringLiteral("Return"));
  m_pBtnMCompare->setText(QStringLiteral("Manual Compare"));
  // Stands right after the page editor, so that the two read as one, such as 3 and /12 for page 3
  // of 12. Calling retranslateUi again puts this placeholder back over any count shown there.
  m_pLabPage->setText(QStringLiteral("/999999"));
}

/*
 * Builds a window of skinned widgets on four pages and describes the result for the tests. The
 * constructor makes every page at once: the add functions fill the first one, and the section
 * functions from the neighbouring headers fill the others. A tab change drives the page stack and
 * is then passed on as pageShown. unmarkedTexts() and report() walk the finished widget tree and
 * go by object names, the identifier property and each widget's place under the stack, so a new
 * widget needs the right name and parent to be seen by them.
 */
#include "GalleryWindow.h"

#include "GalleryDialogsSection.h"
#include "GalleryMarks.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextStream>
#include <QVBoxLayout>

#include "GalleryCalendarAndIndicators.h"
#include "GalleryFaceSection.h"
#include "GallerySharedPanels.h"
#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "widgets/HomeToolButton.h"
#include "widgets/QVStyleSheet.h"
#include "widgets/SSPushButton.h"
#include "widgets/SSRadioButton.h"
#include "widgets/SSToolButton.h"
#include "widgets/WaitingDialog.h"

namespace {

// A text counts as marked only with both signs, one at each end, so a text cut short or extended
// after the lookup is caught as well.
const QString kOpen = QStringLiteral("\u27e6");
const QString kClose = QStringLiteral("\u27e7");

// The states a strip shows, as columns.
enum Column { Normal, Hover, Pressed, Disabled, Checked };

// A title bar as the dialog frame's, for the style-sheet service.
class GalleryTitleBar : public QFrame {
 public:
  explicit GalleryTitleBar(int index, QWidget* parent) : QFrame(parent), m_index(index) {}
  int getStyleIndex() const { return m_index; }

 private:
  int m_index;
};

// Puts a button into a state by setting the flags its style draws from, without any pointer event.
// Hover is only the WA_UnderMouse attribute, so a real enter or leave replaces it. Checked works
// only on a button that is already checkable, because Qt ignores setChecked() on others; callers
// set that first.
template <class Button>
void showState(Button* button, Column column) {
  switch (column) {
    case Hover: button->setAttribute(Qt::WA_UnderMouse, true); break;
    case Pressed: button->setDown(true); break;
    case Disabled: button->setEnabled(false); break;
    case Checked: button->setChecked(true); break;
    case Normal: break;
  }
}

// Indexed by the enum's value, so the names must stay in the order of Column: Pressed is 2 and
// gives "pressed". The names are also the tail of object names such as g_tool_PlayAll_pressed,
// which the journey looks up.
QString columnName(Column column) {
  static const char* const names[] = {"normal", "hover", "pressed", "disabled", "checked"};
  return QString::fromLatin1(names[column]);
}

}  // namespace

GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent) {
  // The journey waits for a window with exactly this title.
  setWindowTitle(QString::fromLatin1(kTitle));
  setObjectName(QStringLiteral("g_gallery"));
  QPalette page = palette();
  page.setColor(QPalette::Window, QColor(245, 247, 248));
  setPalette(page);
  setAutoFillBackground(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The title bar row: the style-sheet service's blue bar with the title
  // bar's strips (16-pixel frames).
  QVStyleSheet styles;
  auto* bar = new GalleryTitleBar(0, this);
  bar->setObjectName(QStringLiteral("dialog_titlebar"));
  styles.DialogTitleBar(QStringLiteral("SetStyle"), bar);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(10, 0, 5, 0);
  auto* barTitle = new QLabel(LoadStringFromID(1151), bar);
  barTitle->setObjectName(QStringLiteral("g_title"));
  barRow->addWidget(barTitle);
  barRow->addStretch(1);
  const struct {
    const char* picture;
    QString tip;
  } headerButtons[] = {{"home/Header/mini", LoadStringFromID(138)},
                       {"home/Header/max", LoadStringFromID(136)},
                       {"home/Header/restore", LoadStringFromID(547)},
                       {"home/Header/close", LoadStringFromID(42)}};
  for (const auto& b : headerButtons) {
    // These buttons get no object name, so report() passes over them, but their tooltips still go
    // through unmarkedTexts().
    auto* button = new SSToolButton(bar, false);
    button->setFixedSize(16, 16);
    button->setToolTip(b.tip);
    button->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(b.picture), true), 3, 16, 6, 0);
    barRow->addWidget(button);
  }
  outer->addWidget(bar);

  // Three pages under a tab bar, so that every widget fits a 1920x1080 screen.
  m_pageBar = new QTabBar(this);
  m_pageBar->setObjectName(QStringLiteral("g_pages"));
  // unmarkedTexts() reads labels, buttons and tooltips, not the titles of a tab bar, so these
  // literals need no identifier flag.
  m_pageBar->addTab(QStringLiteral("Buttons and tiles"));
  m_pageBar->addTab(QStringLiteral("Calendars, indicators, dialogs and views"));
  m_pageBar->addTab(QStringLiteral("Split screens, fisheye modes and pictures"));
  m_pageBar->addTab(QStringLiteral("Face pictures, lists and the event player"));
  outer->addWidget(m_pageBar, 0, Qt::AlignLeft);
  // Pages go into the stack in the order of the tabs, because the tab's index is used as the
  // page's index with no mapping between them. A page or tab inserted on one side alone would
  // shift all that follow it.
  m_pages = new QStackedWidget(this);

  auto* first = new QWidget(m_pages);
  auto* body = new QHBoxLayout(first);
  body->setContentsMargins(16, 12, 16, 12);
  body->setSpacing(28);
  auto* left = new QVBoxLayout();
  auto* right = new QVBoxLayout();
  addToolButtons(left);
  addPushButtons(left);
  addRadioButtons(left);
  addWaitingDialog(left);
  left->addStretch(1);
  addTiles(right);
  right->addStretch(1);
  // The add functions create their widgets with the window as parent, since the columns belong to
  // no page yet. Joining the page's layout here moves those widgets under the page, and pageOf()
  // depends on that.
  body->addLayout(left);
  body->addLayout(right, 1);
  m_pages->addWidget(first);

  auto* second = new QWidget(m_pages);
  auto* body2 = new QHBoxLayout(second);
  body2->setContentsMargins(16, 12, 16, 12);
  body2->setSpacing(28);
  // The section receives the caption maker as a callback, so its captions come from identifier()
  // as well. It starts as a child of the window and becomes a child of the second page when the
  // layout takes it.
  body2->addWidget(makeCalendarAndIndicatorsSection(this, [this](const QString& t) { return identifier(t); }), 0,
                   Qt::AlignTop);
  body2->addWidget(makeDialogsSection(this), 0, Qt::AlignTop);
  body2->addStretch(1);
  m_pages->addWidget(second);

  auto* third = new QWidget(m_pages);
  auto* body3 = new QHBoxLayout(third);
  body3->setContentsMargins(16, 12, 16, 12);
  body3->addWidget(makeSharedPanelsSection(third), 0, Qt::AlignTop);
  m_pages->addWidget(third);

  auto* fourth = new QWidget(m_pages);
  auto* body4 = new QHBoxLayout(fourth);
  body4->setContentsMargins(16, 12, 16, 12);
  body4->addWidget(makeFaceSection(fourth), 0, Qt::AlignTop);
  m_pages->addWidget(fourth);
  outer->addWidget(m_pages, 1);

  // Connected after the tabs are in, because a tab bar selects its first tab by itself and that
  // would emit pageShown during construction. The stack switches before the signal goes out, so a
  // listener that calls report() gets the new page's widgets.
  connect(m_pageBar, &QTabBar::currentChanged, this, [this](int index) {
    m_pages->setCurrentIndex(index);
    emit pageShown(index);
  });
}

int GalleryWindow::pageCount() const { return m_pages->count(); }

// Goes through the tab bar, not the stack, so that the tab, the page and pageShown stay in step.
// Asking for the page already shown emits nothing, and Qt ignores an index that has no tab.
void GalleryWindow::showPage(int index) { m_pageBar->setCurrentIndex(index); }

QLabel* GalleryWindow::identifier(const QString& text) { return galleryIdentifier(text, this); }

void GalleryWindow::addToolButtons(QVBoxLayout* page) {
  page->addWidget(identifier(QStringLiteral("SSToolButton  setBorderImage(strip, 3, frame, kind, 0)")));
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(8);
  // Row 0 holds the state names and column 0 the strip names, so state c sits in grid column c + 1
  // and the first strip in row 1.
  for (int c = Normal; c <= Checked; ++c) grid->addWidget(identifier(columnName(Column(c))), 0, c + 1, Qt::AlignCenter);
  const struct {
    const char* picture;
    int frame;
    int kind;
    QString tip;
    bool dark;
  } rows[] = {
      {"home/Header/close", 16, 6, LoadStringFromID(42), true},
      {"preview/CtrBar_snap", 32, 6, LoadStringFromID(30), true},
      {"preview/CtrBar_record", 32, 6, LoadStringFromID(207), true},
      {"preview/CtrBar_zoom", 32, 7, LoadStringFromID(318), true},
      {"preview/PlayAll", 48, 6, QString(), false},
      {"preview/stop", 48, 6, QString(), false},
      {"preview/Full", 48, 6, QString(), false},
  };
  int r = 1;
  for (const auto& row : rows) {
    const QString name = QString::fromLatin1(row.picture);
    grid->addWidget(identifier(QStringLiteral("%1  %2px kind %3").arg(name).arg(row.frame).arg(row.kind)), r, 0);
    for (int c = Normal; c <= Checked; ++c) {
      // Only a kind 7 row is made checkable below, so the other rows end at Disabled. Seven rows
      // of four states and one checked button make 29 buttons.
      if (c == Checked && row.kind != 7) continue;
      // The dark bar behind the control-bar buttons, as in a video cell.
      auto* cell = new QFrame(this);
      // Leaves 6 pixels around the button on each side: a 32-pixel frame gets a 44-pixel cell,
      // with the button at 6, 6.
      cell->setFixedSize(row.frame + 12, row.frame + 12);
      if (row.dark) cell->setStyleSheet(QStringLiteral("QFrame{background-color: #0c0c0c;}"));
      auto* button = new SSToolButton(cell, false);
      // Only the part after the last slash goes into the name: preview/PlayAll in the Hover column
      // becomes g_tool_PlayAll_hover. Two strips with the same last part would share names, and
      // report() would keep one rectangle for both.
      button->setObjectName(QStringLiteral("g_tool_%1_%2").arg(name.section(QLatin1Char('/'), -1), columnName(Column(c))));
      button->setGeometry(6, 6, row.frame, row.frame);
      // Has to come before showState(), which could not check the button otherwise.
      button->setCheckable(row.kind == 7);
      button->setToolTip(row.tip);
      button->setBorderImage(ResFun::GetPngResUrlByName(name, true), 3, row.frame, row.kind, 0);
      showState(button, Column(c));
      grid->addWidget(cell, r, c + 1, Qt::AlignCenter);
    }
    ++r;
  }
  page->addLayout(grid);
  page->addSpacing(12);
}

void GalleryWindow::addPushButtons(QVBoxLayout* page) {
  page->addWidget(identifier(QStringLiteral("SSPushButton  setBorderImage(strip, 3, 20, 6, 0)")));
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(14);
  int r = 0;
  for (const char* picture : {"Equipmentmanagement/Edit", "Equipmentmanagement/delete"}) {
    const QString name = QString::fromLatin1(picture);
    grid->addWidget(identifier(name), r, 0);
    // Stops at Disabled, so Checked has to stay the last value of Column. Two pictures in four
    // states give the eight buttons the gallery test counts.
    for (int c = Normal; c <= Disabled; ++c) {
      auto* button = new SSPushButton(this);
      button->setObjectName(QStringLiteral("g_push_%1_%2").arg(name.section(QLatin1Char('/'), -1), columnName(Column(c))));
      button->setFixedSize(20, 20);
      button->setBorderImage(ResFun::GetPngResUrlByName(name, true), 3, 20, 6, 0);
      showState(button, Column(c));
      grid->addWidget(button, r, c + 1, Qt::AlignCenter);
    }
    ++r;
  }
  page->addLayout(grid);
  page->addWidget(identifier(QStringLiteral("QPushButton#tablebtn  (style sheet)")));
  auto* row = new QHBoxLayout();
  const QString texts[] = {LoadStringFromID(224), LoadStringFromID(53), LoadStringFromID(315), LoadStringFromID(151)};
  for (const QString& text : texts) {
    auto* button = new QPushButton(text, this);
    // The style sheet picks these buttons by this name, so all of them share it. Without the "g_"
    // prefix they stay out of report(), where equal names would overwrite each other.
    button->setObjectName(QStringLiteral("tablebtn"));
    row->addWidget(button);
  }
  auto* disabled = new QPushButton(LoadStringFromID(224), this);
  disabled->setObjectName(QStringLiteral("tablebtn"));
  disabled->setEnabled(false);
  row->addWidget(disabled);
  row->addStretch(1);
  page->addLayout(row);
  page->addSpacing(12);
}

void GalleryWindow::addRadioButtons(QVBoxLayout* page) {
  page->addWidget(identifier(QStringLiteral("SSRadioButton  setImage(unchecked, \"\", checked, \"\", 32)")));
  auto* row = new QHBoxLayout();
  row->setSpacing(16);
  bool first = true;
  for (const char* mount : {"ceil", "wall", "desktop"}) {
    const QString name = QStringLiteral("fisheye/") + QString::fromLatin1(mount);
    auto* radio = new SSRadioButton(this);
    radio->setObjectName(QStringLiteral("g_radio_") + QString::fromLatin1(mount));
    radio->setMinimumSize(32, 32);
    radio->setImage(ResFun::GetPngResUrlByName(name, true), QString(),
                    ResFun::GetPngResUrlByName(name + QStringLiteral("_on"), true), QString(), 32);
    // Checks the first mount, ceil, and leaves wall and desktop unchecked. Radio buttons under one
    // parent exclude each other by default, so a click on wall unchecks ceil without a button
    // group.
    radio->setChecked(first);
    first = false;
    row->addWidget(radio);
  }
  row->addStretch(1);
  page->addLayout(row);
  page->addSpacing(12);
}

void GalleryWindow::addWaitingDialog(QVBoxLayout* page) {
  page->addWidget(identifier(QStringLiteral("WaitingDialog  (embedded, animating)")));
  auto* waiting = new WaitingDialog(this, WaitingDialog::WithClose);
  // Replaces the dialog's window flags, so that it sits in the column as a plain child instead of
  // opening as a window of its own. Changing the flags hides a widget that is already showing, so
  // this comes before Start().
  waiting->setWindowFlags(Qt::Widget);
  waiting->setObjectName(QStringLiteral("g_waiting"));
  waiting->Start();
  page->addWidget(waiting);
}

void GalleryWindow::addTiles(QVBoxLayout* page) {
  page->addWidget(identifier(QStringLiteral("HomeToolButton  setStatusIcon(normal, normal + \"_hover\")")));
  const struct {
    int page;
    QString text;
    QString hover;
    const char* picture;
  } tiles[] = {
      {0, LoadStringFromID(647), LoadStringFromID(657), "01_MainView"},
      {1, LoadStringFromID(648), LoadStringFromID(658), "02_RemotePB"},
      {2, LoadStringFromID(649), LoadStringFromID(659), "03_LocalPB"},
      {3, LoadStringFromID(744), LoadStringFromID(660), "04_Log"},
      {4, LoadStringFromID(650), LoadStringFromID(661), "05_File"},
      {5, LoadStringFromID(651), LoadStringFromID(662), "06_Face"},
      {6, LoadStringFromID(919), LoadStringFromID(663), "07_Device"},
      {7, LoadStringFromID(652), LoadStringFromID(664), "08_AlarmConfig"},
      {8, LoadStringFromID(653), LoadStringFromID(665), "09_Cruise"},
      {9, LoadStringFromID(654), LoadStringFromID(666), "10_Account"},
      {10, LoadStringFromID(1152), LoadStringFromID(667), "11_Record"},
      {11, LoadStringFromID(655), LoadStringFromID(668), "12_Config"},
      {12, LoadStringFromID(656), LoadStringFromID(669), "13_Intelligent"},
  };
  const QString groups[] = {LoadStringFromID(817), LoadStringFromID(818)};
  QGridLayout* grid = nullptr;
  for (const auto& tile : tiles) {
    // Pages 0 and 6 each open a group: a heading and a fresh grid that takes the tiles after it.
    // The grid pointer is null until then, so the table has to begin with one of these two, and
    // each group's tiles have to stand together.
    if (tile.page == 0 || tile.page == 6) {
      auto* title = new QLabel(groups[tile.page == 0 ? 0 : 1], this);
      title->setObjectName(QStringLiteral("HomepageTitleLabe"));
      title->setStyleSheet(QStringLiteral("color: #06446a; font-size: 14px;"));
      page->addWidget(title);
      grid = new QGridLayout();
      grid->setSpacing(16);
      page->addLayout(grid);
    }
    auto* button = new HomeToolButton(this);
    button->setObjectName(QStringLiteral("g_tile_%1").arg(tile.page));
    button->setTextAndID(tile.text, tile.page);
    const QString picture = QStringLiteral("home/controlPanel/") + QString::fromLatin1(tile.picture);
    button->setStatusIcon(ResFun::GetPngResUrlByName(picture, true),
                          ResFun::GetPngResUrlByName(picture + QStringLiteral("_hover"), true), QString(), QString());
    m_hoverTexts.insert(tile.page, tile.hover);
    // Counts from the start of the tile's own group, four to a row: page 9 gives 3, the end of the
    // first row, and page 10 gives 4, the start of the second.
    const int index = tile.page < 6 ? tile.page : tile.page - 6;
    grid->addWidget(button, index / 4, index % 4);
    // m_info is still null here and is created after the loop. The slots capture the window and
    // read the member when they run, so the label exists by the time the pointer can reach a tile.
    connect(button, &HomeToolButton::mouseEnter, this, [this](int id) { m_info->setText(m_hoverTexts.value(id)); });
    connect(button, &HomeToolButton::mouseLeave, this, [this](int) { m_info->clear(); });
    connect(button, &HomeToolButton::mouseClicked, this, [](int id) {
      // Qt::endl flushes the stream, so a program reading the output through a pipe gets the line
      // at once. The journey compares it word for word, as in "mouseClicked 2".
      QTextStream(stdout) << "mouseClicked " << id << Qt::endl;
    });
  }
  m_info = new QLabel(this);
  m_info->setObjectName(QStringLiteral("HomepageBottomLabe"));
  m_info->setMinimumHeight(28);
  m_info->setStyleSheet(QStringLiteral("color: #76929f; font-size: 12px; background: #d6e2ec; border-radius: 2px;"));
  page->addSpacing(8);
  page->addWidget(m_info);
}

// Checks the texts of all pages, not just the current one. A widget can give two entries, one for
// its text and one for its tooltip.
QStringList GalleryWindow::unmarkedTexts() const {
  QStringList unmarked;
  auto check = [&](const QWidget* widget, const QString& text) {
    // An empty text passes, since many widgets have no text or tooltip. A marked text with
    // something added after the closing sign is reported.
    if (text.isEmpty() || (text.startsWith(kOpen) && text.endsWith(kClose))) return;
    unmarked.append(widget->objectName() + QStringLiteral(": ") + text);
  };
  for (const QWidget* widget : findChildren<QWidget*>()) {
    // Each page counts as shown, whichever is current.
    const QWidget* page = m_pages->isAncestorOf(widget) ? pageOf(widget) : this;
    // Visibility is measured against the widget's own page, so a page hidden by the stack is still
    // checked, while a widget hidden inside its page is skipped. Widgets outside the stack are
    // measured against the window.
    if (!widget->isVisibleTo(page) || widget->property(kGalleryIdentifier).toBool()) continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) check(widget, label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) check(widget, button->text());
    check(widget, widget->toolTip());
  }
  return unmarked;
}

// Climbs until the parent is the stack, so a page itself comes back unchanged. A widget outside
// the stack climbs past the window and gives null, which is why callers ask isAncestorOf() first.
const QWidget* GalleryWindow::pageOf(const QWidget* widget) const {
  while (widget && widget->parentWidget() != m_pages) widget = widget->parentWidget();
  return widget;
}

// Rectangles cover the current page and what lies outside the stack, in screen coordinates at the
// moment of the call. Moving the window or changing the page makes them stale, so the journey
// reads the report again after each page change.
QJsonObject GalleryWindow::report() const {
  QJsonObject widgets;
  for (const QWidget* widget : findChildren<QWidget*>()) {
    if (!widget->objectName().startsWith(QStringLiteral("g_"))) continue;
    // Only the current page's widgets are on screen.
    if (m_pages->isAncestorOf(widget) && pageOf(widget) != m_pages->currentWidget()) continue;
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    // The name is the key, so of two widgets with the same name only the later one stays. The
    // value is x, y, width and height, the order in which the journey's rect() reads it.
    widgets.insert(widget->objectName(), QJsonArray{at.x(), at.y(), widget->width(), widget->height()});
    // Where a radio button draws its indicator, for probes and clicks.
    if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
      QStyleOptionButton option;
      // Copies the button's size and state into the option, from which the style works out where
      // the indicator lies. The result is in the button's own coordinates and still has to be
      // mapped to the screen.
      option.initFrom(radio);
      const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
      const QPoint corner = radio->mapToGlobal(indicator.topLeft());
      widgets.insert(widget->objectName() + QStringLiteral("_indicator"),
                     QJsonArray{corner.x(), corner.y(), indicator.width(), indicator.height()});
    }
  }
  // The page tabs, to switch pages with the pointer.
  for (int i = 0; i < m_pageBar->count(); ++i) {
    // All tabs are listed, whichever is current, and tabRect() counts from the bar's corner, so
    // the bar does the mapping.
    const QRect tab = m_pageBar->tabRect(i);
    const QPoint at = m_pageBar->mapToGlobal(tab.topLeft());
    widgets.insert(QStringLiteral("g_page_%1").arg(i), QJsonArray{at.x(), at.y(), tab.width(), tab.height()});
  }
  QJsonObject report;
  report.insert(QStringLiteral("page"), m_pages->currentIndex());
  report.insert(QStringLiteral("widgets"), widgets);
  // Unlike the rectangles, this list spans all pages, so one report is enough to check the texts.
  report.insert(QStringLiteral("unmarked"), QJsonArray::fromStringList(unmarkedTexts()));
  return report;
}

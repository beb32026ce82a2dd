/*
 * Builds a column of live widgets filled with fixed sample data, so that states such as hover,
 * partly checked or failed show without user input. makeDialogsSection creates the section, and
 * each row function returns one parented widget that it stacks under a caption; controlsRow brings
 * its own captions. Dialogs and pop-ups pass through embedded first, so that they take a place in
 * a layout. Program texts are fetched by number while the rows are built, so the language file has
 * to be loaded before the section is made.
 */
#include "GalleryDialogsSection.h"

#include "GalleryMarks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "device/models/qvTreeModel.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/QVSwitchControl.h"
#include "widgets/controls/QVWidgetActionWidget.h"
#include "widgets/controls/QVComboBox.h"
#include "widgets/controls/QvFileComboBox.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "widgets/controls/Widget_Video_Controlbar_Menu.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/notices/Widget_Popup.h"
#include "widgets/SSPushButton.h"
#include "widgets/views/QVButtonTableDelegate.h"
#include "widgets/views/QVCheckHeaderView.h"
#include "widgets/views/QVCheckTableView.h"
#include "widgets/views/QvItemDelegate.h"
#include "widgets/views/QvTableModel.h"
#include "widgets/views/QvTableView.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/views/TreeViewLineDelegate.h"
#include "widgets/views/Widget_SearchBox.h"

namespace {

// Shortens the calls below; the label it returns carries the identifier mark, so class names in
// captions do not count as untranslated texts.
QLabel* identifier(const QString& text, QWidget* parent) { return galleryIdentifier(text, parent); }

// A row of the column: no margins, 12 pixels between its widgets.
QHBoxLayout* rowLayout(QWidget* row) {
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  return layout;
}

// A window of its own, shown inside the gallery.
template <class Window>
Window* embedded(Window* window) {
  // Replaces all the window flags, so a dialog or pop-up type becomes a plain child that a layout
  // can place. Qt hides a widget when its flags change, so this is done here before anything is
  // shown. The same pointer comes back with its own type, which lets the callers wrap a new
  // expression.
  window->setWindowFlags(Qt::Widget);
  return window;
}

QString picture(const char* name) { return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true); }

// Three rows, the second under the pointer.
class HoverRows : public QvTableModel {
 public:
  using QvTableModel::QvTableModel;
  // The count is 3 whatever the parent; a table view asks for the root only. data indexes its name
  // array by row without a check, so this number and the array must change together.
  int rowCount(const QModelIndex& = QModelIndex()) const override { return 3; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 2; }
  // Answers three roles and leaves the rest to the view's defaults. With m_hoverRow at 1, both
  // cells of row 1 get the light blue ground and rows 0 and 2 get none. The icon role yields a
  // colour, not a picture, and in column 0 only: green for rows 0 and 1, red for row 2.
  QVariant data(const QModelIndex& index, int role) const override {
    static const char* const names[] = {"192.168.1.20", "192.168.1.21", "192.168.1.22"};
    if (role == Qt::DisplayRole) return index.column() == 0 ? QString::fromLatin1(names[index.row()]) : QStringLiteral("9000");
    if (role == Qt::BackgroundRole && index.row() == m_hoverRow) return QColor(0xd3, 0xee, 0xfb);
    if (role == QvItemDelegate::kIconRole && index.column() == 0)
      return QColor(index.row() == 2 ? QColor(0xd9, 0x34, 0x2b) : QColor(0x2e, 0x8b, 0x57));
    return QVariant();
  }
};

QWidget* dialogsRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* frame = embedded(new Dialog_Base(new Widget_ConfirmBox(LoadStringFromID(206)), LoadStringFromID(108), row,
                                         false, 0));
  frame->setObjectName(QStringLiteral("g_confirm_frame"));
  layout->addWidget(frame, 0, Qt::AlignLeft);
  auto* bars = new QGridLayout();
  bars->setHorizontalSpacing(12);
  bars->setVerticalSpacing(2);
  const QString titles[] = {LoadStringFromID(289), LoadStringFromID(71), LoadStringFromID(30), LoadStringFromID(211)};
  for (int style = 0; style < 4; ++style) {
    auto* bar = new Dialog_TitleBar(style, row);
    bar->setObjectName(QStringLiteral("g_titlebar_%1").arg(style));
    bar->setFixedWidth(220);
    bar->setTitle(titles[style]);
    // Two styles side by side, each caption in the grid row above its bar. Style 3 gives 3 / 2 * 2
    // = 2 by whole-number division, so its caption goes to row 2, column 1 and its bar to row 3,
    // column 1.
    bars->addWidget(identifier(QStringLiteral("Dialog_TitleBar(%1)").arg(style), row), (style / 2) * 2, style % 2);
    bars->addWidget(bar, (style / 2) * 2 + 1, style % 2);
  }
  layout->addLayout(bars);
  return row;
}

QWidget* toastsRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  QHBoxLayout* layout = rowLayout(row);
  auto* saved = embedded(new Widget_Popup(row, 0, false, 2));
  saved->setObjectName(QStringLiteral("g_toast_picture"));
  saved->setTitle(LoadStringFromID(30));
  saved->setCustomstyle(true, true);
  saved->setText(QStringLiteral("/home/operator/Pictures/Manual Capture/20240131/Lobby_CH1_101530.jpg"), 1);
  saved->textLabel()->setProperty(kGalleryIdentifier, true);  // a path: data, not a program text
  auto* failed = embedded(new Widget_Popup(row, 0, false, 3));
  // Both toasts start as windows of their own and share one row here; this one has an empty title
  // and a failure text, the other a title and a file path.
  failed->setObjectName(QStringLiteral("g_toast_failed"));
  failed->setTitle(QString());
  failed->setCustomstyle(false, true);
  failed->setText(LoadStringFromID(171), 0);
  layout->addWidget(saved);
  layout->addWidget(failed);
  layout->addStretch(1);
  return row;
}

// The edit and delete buttons of each row in column 2; the delete button of
// the last row off.
class RowButtons : public QVButtonTableDelegate {
 public:
  // The two buttons are members without a parent, so they live exactly as long as the delegate.
  // Their pictures are set once here, and paintCell reuses them for every row.
  explicit RowButtons(QObject* parent) : QVButtonTableDelegate(0, QSize(20, 20), 3, parent) {
    m_edit.setBorderImage(picture("Equipmentmanagement/Edit"), 3, 20, 6, 0);
    m_delete.setBorderImage(picture("Equipmentmanagement/delete"), 3, 20, 6, 0);
  }

 protected:
  // Reads the state from the index it is given. A cell without a check state yields an invalid
  // variant, which toInt turns into 0, that is Qt::Unchecked; the answer is true in either case.
  bool rowCheckState(const QModelIndex& index, Qt::CheckState& state) const override {
    state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    return true;
  }
  // Draws both buttons in column 2 and nothing in the other columns. The last row is worked out
  // from the model at each paint: with three rows, row 2 passes false for the delete button and
  // rows 0 and 1 pass true. The count is that of the root, so this suits a flat table and not a
  // tree.
  void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 2) return;
    const bool last = index.row() == index.model()->rowCount() - 1;
    m_buttons.paint(painter, m_buttons.rect(option.rect, 2, 0), true, &m_edit);
    m_buttons.paint(painter, m_buttons.rect(option.rect, 2, 1), !last, &m_delete);
  }
  // The buttons are only painted here: no event is acted upon, and false reports it as not
  // handled.
  bool cellEvent(QEvent*, const QStyleOptionViewItem&, const QModelIndex&) override { return false; }

 private:
  // Never shown: the style's widget argument.
  mutable SSPushButton m_edit;
  // Mutable, as is the edit button, because paintCell is const and would otherwise have only const
  // pointers to pass on.
  mutable SSPushButton m_delete;
};

// Three rows, two of them checked: the header's box shows them partly checked.
class CheckRows : public QVCheckTableView {
 public:
  // Column 0 holds the check box, column 1 the address, and column 2 an empty item over which
  // RowButtons paints. The model is set before the column widths, since a header has no sections
  // to resize until it has a model.
  explicit CheckRows(QWidget* parent) : QVCheckTableView(parent) {
    auto* rows = new QStandardItemModel(0, 3, this);
    static const char* const names[] = {"192.168.1.20", "192.168.1.21", "192.168.1.22"};
    for (int r = 0; r < 3; ++r) {
      auto* check = new QStandardItem();
      check->setCheckable(true);
      check->setCheckState(r < 2 ? Qt::Checked : Qt::Unchecked);
      rows->appendRow({check, new QStandardItem(QString::fromLatin1(names[r])), new QStandardItem()});
    }
    // Without a text of its own a column would be headed by its number, 1 to 3, so each gets an
    // empty one.
    for (int c = 0; c < 3; ++c) rows->setHeaderData(c, Qt::Horizontal, QString());
    setModel(rows);
    m_header = new QVCheckHeaderView(0, true, Qt::Horizontal, this);
    setCheckHeader(m_header);
    initStyle();
    // A view does not take ownership of its delegate; the parent passed here is what frees it.
    setItemDelegate(new RowButtons(this));
    setColumnWidth(0, 30);
    setColumnWidth(1, 130);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header's state is given outright and must agree with the rows above: rows 0 and 1 are
    // checked and row 2 is not, hence partly checked. Change it together with the r < 2 test.
    headerCheckBoxChange(Qt::PartiallyChecked);
  }
  // Copies the given state to the check item of each row. The cast holds because the constructor
  // installs a QStandardItemModel, and item(r, 0) is not null because each row was appended with
  // all three items. Another kind of model or a row without items would break both.
  void checkStateChange(Qt::CheckState state) override {
    auto* rows = static_cast<QStandardItemModel*>(model());
    for (int r = 0; r < rows->rowCount(); ++r) rows->item(r, 0)->setCheckState(state);
  }

 private:
  QVCheckHeaderView* m_header = nullptr;
};

QWidget* viewsRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  QHBoxLayout* layout = rowLayout(row);

  auto* model = new qvTreeModel(row);
  // Groups refer to each other by number: Lobby (5) and Garage (7) name All (1) as their parent.
  // The channels do the same in their third value, so Door cam and Hall cam belong to 5 and Gate
  // cam to 7. A new channel needs the number of a listed group.
  model->setLoadedRows({{1, 0, QStringLiteral("All")}, {5, 1, QStringLiteral("Lobby")}, {7, 1, QStringLiteral("Garage")}},
                       {{20, QStringLiteral("Door cam"), 5, 105, 0, 1, 0},
                        {21, QStringLiteral("Hall cam"), 5, 105, 1, 1, 0},
                        {22, QStringLiteral("Gate cam"), 7, 107, 0, 1, 0}});
  // The order matters: groupMap is read from the rows just loaded, and initModel runs once both
  // groups and channels have been copied.
  model->copyGroupData(model->groupMap(), true);
  model->copyChannelData();
  model->initModel();
  auto* tree = new QvTreeView(row);
  tree->setObjectName(QStringLiteral("g_tree"));
  tree->setModel(model);
  tree->setChannelDragEnabled(true);
  // Expands the items present at this moment, so it has to follow setModel; a model set later
  // would start collapsed.
  tree->expandAll();
  tree->setFixedSize(190, 150);
  layout->addWidget(tree);

  auto* side = new QVBoxLayout();
  auto* table = new QvTableView(row);
  table->setObjectName(QStringLiteral("g_table"));
  table->setModel(new HoverRows(table));
  table->setItemDelegate(new QvItemDelegate());
  // The delegate was made without a parent and the table does not own it, so it is tied to the
  // table here to be freed with it. The drop-line list below does the same.
  table->itemDelegate()->setParent(table);
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->setColumnWidth(0, 150);
  table->setColumnWidth(1, 60);
  // The hidden header still sets the row height, so the table is sized for its three rows plus 4
  // pixels: a section size of 30 would give 94. The 3 matches HoverRows::rowCount.
  table->setFixedSize(230, 3 * table->verticalHeader()->defaultSectionSize() + 4);
  // Picks the second row as the hovered one without a real pointer; HoverRows only reads
  // m_hoverRow and does not set it.
  table->updateRow(1);
  side->addWidget(table);
  auto* lines = new QStandardItemModel(2, 1, row);
  lines->setData(lines->index(0, 0), QStringLiteral("Lobby"));
  lines->setData(lines->index(1, 0), QStringLiteral("Garage"));
  // Only the second row carries the drop-line role, so the list shows a row with the mark beside
  // one without it.
  lines->setData(lines->index(1, 0), true, TreeViewLineDelegate::kDropLineRole);
  auto* list = new QTreeView(row);
  list->setObjectName(QStringLiteral("g_drop_line"));
  list->setHeaderHidden(true);
  list->setModel(lines);
  list->setItemDelegate(new TreeViewLineDelegate());
  list->itemDelegate()->setParent(list);
  list->setFixedSize(230, 46);
  side->addWidget(list);
  auto* search = new Widget_SearchBox(row);
  search->setObjectName(QStringLiteral("g_search"));
  search->setFixedWidth(230);
  side->addWidget(search);
  layout->addLayout(side);
  auto* checks = new CheckRows(row);
  checks->setObjectName(QStringLiteral("g_check_table"));
  checks->setFixedSize(260, 150);
  layout->addWidget(checks, 0, Qt::AlignTop);
  layout->addStretch(1);
  return row;
}

QWidget* controlsRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);

  auto* switches = new QHBoxLayout();
  // Off comes first, so the switches stand in the order that the caption names.
  for (bool on : {false, true}) {
    auto* control = new QVSwitchControl(row);
    control->setObjectName(on ? QStringLiteral("g_switch_on") : QStringLiteral("g_switch_off"));
    control->setImage(picture("common/switch_off"), picture("common/switch_on"));
    control->setChecked(on, false);
    switches->addWidget(control);
  }
  switches->addStretch(1);
  grid->addWidget(identifier(QStringLiteral("QVSwitchControl  off, on"), row), 0, 0);
  grid->addLayout(switches, 1, 0);

  auto* actions = new QVBoxLayout();
  actions->setSpacing(0);
  // A plain local array, not a static one, so the texts are looked up on each call in the language
  // loaded by then.
  const struct {
    QString text;
    const char* icon;
    bool hover;
  } rows[] = {{LoadStringFromID(30), "preview/CtrBar_snap", false}, {LoadStringFromID(207), "preview/CtrBar_record", true}};
  for (const auto& r : rows) {
    auto* action = new QVWidgetActionWidget(row);
    // Cuts the top left 32 x 32 pixels out of the strip, as the icon needs one picture of it. If
    // the strip cannot be loaded the copy is a null pixmap, and the row has a text but no icon.
    action->setIcon(QIcon(QPixmap(picture(r.icon)).copy(0, 0, 32, 32)));
    action->setText(r.text);
    action->setActionSize(QSize(240, 40));
    // Set by hand, so that the second row shows its hover state with no pointer over it.
    action->setProperty("hover", r.hover);
    actions->addWidget(action);
  }
  grid->addWidget(identifier(QStringLiteral("QVWidgetActionWidget  240x40, hover"), row), 0, 1);
  grid->addLayout(actions, 1, 1);

  // The control bar: 150 wide with 8 buttons shows 4 and the menu button;
  // the pop-up (a window of its own) beside it with the other 4.
  const QString snap = LoadStringFromID(30), record = LoadStringFromID(207), zoom = LoadStringFromID(318);
  // Entries 4 to 7 repeat 0 to 3. The pop-up further down takes its buttons from the second half,
  // so it shows the same four pictures as the visible part of the bar.
  const struct {
    const char* strip;
    QString tip;
  } buttons[] = {{"preview/CtrBar_snap", snap}, {"preview/CtrBar_record", record}, {"preview/CtrBar_zoom", zoom},
                 {"preview/CtrBar_talk", QString()}, {"preview/CtrBar_snap", snap}, {"preview/CtrBar_record", record},
                 {"preview/CtrBar_zoom", zoom}, {"preview/CtrBar_talk", QString()}};
  QList<SSToolButton*> list;
  for (const auto& b : buttons) {
    auto* button = new SSToolButton(row, false);
    button->setBorderImage(picture(b.strip), 3, 32, 6, 0);
    button->setToolTip(b.tip);
    list.append(button);
  }
  auto* bar = new Widget_Video_Controlbar(row, list, true);
  bar->setObjectName(QStringLiteral("g_controlbar"));
  bar->setFixedWidth(150);
  // The list is captured by value because the local one is gone by the time the signal comes. The
  // pointers in it are shared, so the buttons must live as long as the bar can emit; with the bar
  // as context, the connection ends when the bar is destroyed.
  QObject::connect(bar, &Widget_Video_Controlbar::updateBtnStatus, bar, [list] {
    for (SSToolButton* button : list) button->show();
  });
  QList<SSToolButton*> spare;
  // The pop-up gets buttons of its own, since a widget can have only one parent and the first
  // eight were handed to the bar. Indexes 4 to 7 are the entries for which 150 pixels leave no
  // room.
  for (int i = 4; i < 8; ++i) {
    auto* button = new SSToolButton(row, false);
    button->setFixedWidth(24);
    button->setBorderImage(picture(buttons[i].strip), 3, 32, 6, 0);
    button->setToolTip(buttons[i].tip);
    spare.append(button);
  }
  auto* popup = embedded(new Widget_Video_Controlbar_Menu(row, spare, {}));
  popup->setObjectName(QStringLiteral("g_controlbar_menu"));
  // The selector repeats the object name set just above, which keeps the border and ground off the
  // frames inside the pop-up. Rename both together.
  popup->setStyleSheet(QStringLiteral("QFrame#g_controlbar_menu{border: 2px solid #808080; background-color: #0c0c0c;}"));
  auto* bars = new QHBoxLayout();
  bars->addWidget(bar);
  bars->addWidget(popup);
  bars->addStretch(1);
  grid->addWidget(identifier(QStringLiteral("Widget_Video_Controlbar  150 wide, 8 buttons; its pop-up"), row), 2, 0, 1, 2);
  grid->addLayout(bars, 3, 0, 1, 2);

  auto* combo = new QvFileComboBox(row);
  combo->setObjectName(QStringLiteral("g_file_combo"));
  combo->addItem(QStringLiteral("/home/operator/Videos"));
  combo->setFixedWidth(300);
  auto* removable = new QVComboBox(row);
  removable->setObjectName(QStringLiteral("g_removable_combo"));
  // The text comes before the number here, the reverse of QComboBox::insertItem.
  removable->insertItem(QStringLiteral("admin"), 0);
  removable->insertItem(QStringLiteral("operator"), 1);
  removable->setCurrentIndex(0);
  removable->setFixedWidth(200);
  auto* combos = new QHBoxLayout();
  combos->addWidget(combo);
  combos->addWidget(removable);
  combos->addStretch(1);
  grid->addWidget(identifier(QStringLiteral("QvFileComboBox; QVComboBox (entries with a remove button)"), row), 4, 0, 1, 2);
  grid->addLayout(combos, 5, 0, 1, 2);
  return row;
}

}  // namespace

// The section belongs to the given parent, and the captions and rows belong to the section, so the
// caller only has to place the result.
QWidget* makeDialogsSection(QWidget* parent) {
  auto* section = new QWidget(parent);
  section->setObjectName(QStringLiteral("g_dialogs_section"));
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(identifier(QStringLiteral("Dialog_Base + Widget_ConfirmBox  (Yes 0, Cancel -1)"), section));
  column->addWidget(dialogsRow(section));
  column->addWidget(identifier(QStringLiteral("Widget_Popup  kind 1 link, failure"), section));
  column->addWidget(toastsRow(section));
  column->addWidget(identifier(
      QStringLiteral("QvTreeView, QvTableView (hover), TreeViewLineDelegate, Widget_SearchBox, QVCheckTableView "
                     "(QVCheckHeaderView partly checked, QVButtonTableDelegate)"),
      section));
  column->addWidget(viewsRow(section));
  column->addWidget(controlsRow(section));
  // Takes up the spare height, so the rows stay together at the top when the page is taller than
  // they are.
  column->addStretch(1);
  return section;
}

/*
 * Shows a table of maps from which hot regions can be set up, one row per map: a check box with
 * the map's name, the region's name and its colour. A click on a name or colour cell puts an
 * editor into it, and the editor's signals copy each change into the cell's item, so the items
 * hold the current values even while an editor is open. When another cell becomes current, the
 * editor of the cell just left is read once more and removed. The two buttons only emit a result
 * code.
 */
#include "emap/dialogs/Widget_emap_addHotRegion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "core/services/QVStateIcons.h"
#include "core/services/QVTextSource.h"
#include "emap/data/QVEmap.h"

namespace {

// Pairs the number passed to QVStateIcons::colour with the colour name kept in the cell's data.
// The position in the list is a third number: index 0 has swatch 1 and the name "green".
struct RegionColor {
  int swatch;
  const char* name;
};

// In the order of the colour list; the texts are colorTextId's.
constexpr std::array<RegionColor, Widget_emap_addHotRegion::kColorCount> kColors{{
    {1, "green"},
    {6, "white"},
    {0, "red"},
    {4, "yellow"},
    {2, "gray"},
    {5, "blue"},
    {3, "black"},
}};

// Together 459, which fits into the dialog's fixed width of 480.
constexpr std::array<int, 3> kColumnWidths{150, 150, 159};

int headerTextId(int column) {
  switch (column) {
    case 0:
      return 1213;
    case 1:
      return 1214;
    default:
      return 1215;
  }
}

}  // namespace

// Index 0 and anything outside 1 to 6 give 1206; the others give 1206 plus the index, so 3 gives
// 1209. The order must match kColors.
int Widget_emap_addHotRegion::colorTextId(int index) {
  switch (index) {
    case 1:
      return 1207;
    case 2:
      return 1208;
    case 3:
      return 1209;
    case 4:
      return 1210;
    case 5:
      return 1211;
    case 6:
      return 1212;
    default:
      return 1206;
  }
}
// Unlike colorTextId there is no fallback: at() throws std::out_of_range for an index outside the
// list, so callers must bring a negative index to 0 first.
int Widget_emap_addHotRegion::colorSwatch(int index) { return kColors.at(index).swatch; }
QString Widget_emap_addHotRegion::colorName(int index) { return QString::fromLatin1(kColors.at(index).name); }

Widget_emap_addHotRegion::Widget_emap_addHotRegion(QVEmap* currentMap, QList<QVEmap*> maps, QWidget* parent)
    : Widget_DialogBase(parent), m_map(currentMap), m_maps(std::move(maps)) {
  // The order matters: build makes the table and buttons that the other steps use, and the table
  // is filled before its signals are connected, so filling it calls no slot.
  build();
  init();
  CreateConnection();
  InitText();
}

Widget_emap_addHotRegion::Widget_emap_addHotRegion(QWidget* parent) : Widget_DialogBase(parent) {
  build();
  InitText();
}

Widget_emap_addHotRegion::~Widget_emap_addHotRegion() = default;

void Widget_emap_addHotRegion::build() {
  setObjectName(QStringLiteral("Widget_emap_addHotRegion"));
  resize(480, 300);
  // Equal minimum and maximum widths fix the width at 480, while the height stays free.
  setMinimumSize(480, 0);
  setMaximumSize(480, QWIDGETSIZE_MAX);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  m_table = new QTableWidget(this);
  m_table->setObjectName(QStringLiteral("m_pMapsList"));
  layout->addWidget(m_table);
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->addSpacerItem(new QSpacerItem(268, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_yes = new QPushButton(this);
  m_yes->setObjectName(QStringLiteral("m_pYes"));
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName(QStringLiteral("m_pCancel"));
  buttons->addWidget(m_yes);
  buttons->addWidget(m_cancel);
  buttons->addSpacerItem(new QSpacerItem(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  layout->addLayout(buttons);
}

void Widget_emap_addHotRegion::InitText() {
  m_yes->setText(coreText(315));
  m_cancel->setText(coreText(28));
}

// The visible text comes from the text table, while the role data holds the fixed English name, so
// the stored colour does not depend on the text shown.
void Widget_emap_addHotRegion::setColor(QTableWidgetItem* item, int index, bool withSwatch) {
  item->setText(coreText(colorTextId(index)));
  item->setData(kColorNameRole, colorName(index));
  if (withSwatch) item->setIcon(QVStateIcons::colour(kColors[index].swatch));
}

void Widget_emap_addHotRegion::init() {
  m_table->setItemDelegate(new QStyledItemDelegate(m_table));
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->show();
  m_table->setShowGrid(false);
  m_table->setFocusPolicy(Qt::NoFocus);
  // The table's own editing is off; clickItemResponse supplies the editors instead.
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setColumnCount(3);
  for (int column = 0; column < 3; ++column) {
    auto* header = new QTableWidgetItem(coreText(headerTextId(column)));
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setBackground(QColor(QStringLiteral("#DEDEDE")));
    m_table->setHorizontalHeaderItem(column, header);
  }
  m_table->setRowCount(m_maps.size());
  const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  // A null map still gets a row, with an empty name, so that row numbers and positions in m_maps
  // stay the same.
  for (int row = 0; row < m_maps.size(); ++row) {
    const QString name = m_maps[row] ? m_maps[row]->Name : QString();
    auto* check = new QTableWidgetItem(name);
    // Setting a state is what makes the check box appear; an item without one shows only text.
    check->setCheckState(Qt::Unchecked);
    check->setTextAlignment(align);
    m_table->setItem(row, 0, check);
    // The map's name is the starting proposal for the region's name.
    auto* nameCell = new QTableWidgetItem(name);
    nameCell->setTextAlignment(align);
    m_table->setItem(row, 1, nameCell);
    auto* colorCell = new QTableWidgetItem();
    colorCell->setTextAlignment(align);
    setColor(colorCell, 0, true);
    m_table->setItem(row, 2, colorCell);
  }
  for (int column = 0; column < 3; ++column) m_table->setColumnWidth(column, kColumnWidths[column]);
}

void Widget_emap_addHotRegion::CreateConnection() {
  connect(m_yes, &QPushButton::clicked, this, &Widget_emap_addHotRegion::yes);
  connect(m_cancel, &QPushButton::clicked, this, &Widget_emap_addHotRegion::cancel);
  connect(m_table, &QTableWidget::itemClicked, this, &Widget_emap_addHotRegion::clickItemResponse);
  connect(m_table, &QTableWidget::currentItemChanged, this, &Widget_emap_addHotRegion::currentItemChangedResponse);
}

// Clicks in column 0 need nothing here, as the view toggles the check box itself. In the other
// columns the table takes ownership of the editor it is given.
void Widget_emap_addHotRegion::clickItemResponse(QTableWidgetItem* item) {
  if (!item) return;
  if (item->column() == 1) {
    auto* edit = new QLineEdit(item->text());
    m_table->setCellWidget(item->row(), 1, edit);  // deletes an editor there before
    connect(edit, &QLineEdit::textEdited, this, &Widget_emap_addHotRegion::getHotRegionName);
    item->setText(edit->text());
    edit->setFocus();
  } else if (item->column() == 2) {
    auto* list = new QComboBox();
    for (int i = 0; i < kColorCount; ++i)
      list->addItem(QVStateIcons::colour(kColors[i].swatch), coreText(colorTextId(i)), colorName(i));
    m_table->setCellWidget(item->row(), 2, list);
    list->setCurrentIndex(0);
    item->setText(list->itemText(0));
    item->setData(kColorNameRole, colorName(0));
    // Connected only after the first entry is selected, so the setup does not call the slot; the
    // item's text and name are set directly above.
    connect(list, QOverload<const QString&>::of(&QComboBox::currentIndexChanged), this,
            &Widget_emap_addHotRegion::getHotRegionColor);
  }
}

void Widget_emap_addHotRegion::getHotRegionName(const QString& hotRegionName) {
  // The editor's own cell, whichever cell is current.
  auto* edit = qobject_cast<QWidget*>(sender());
  // The row is found by comparing cell widgets with the sender, because the editor does not know
  // its row.
  for (int row = 0; row < m_table->rowCount(); ++row) {
    if (edit && m_table->cellWidget(row, 1) == edit) {
      m_table->item(row, 1)->setText(hotRegionName);
      return;
    }
  }
  // Reached when no editor in column 1 is the sender, for example on a direct call.
  if (QTableWidgetItem* current = m_table->currentItem()) current->setText(hotRegionName);
}

void Widget_emap_addHotRegion::getHotRegionColor(const QString& colorText) {
  auto* list = qobject_cast<QComboBox*>(sender());
  QTableWidgetItem* cell = nullptr;
  for (int row = 0; row < m_table->rowCount() && !cell; ++row)
    if (list && m_table->cellWidget(row, 2) == list) cell = m_table->item(row, 2);
  if (!cell) cell = m_table->currentItem();
  if (!cell) return;
  // The list's index is preferred to its text; the text is searched only when no list sent the
  // signal, and an unknown text then stays at index 0. Picking the third entry gives index 2 and
  // the name "red".
  int index = list ? list->currentIndex() : 0;
  for (int i = 0; !list && i < kColorCount; ++i)
    if (coreText(colorTextId(i)) == colorText) index = i;
  cell->setText(colorText);
  // A list without a selection reports -1, which colorName would reject, so it counts as 0. The
  // icon is not changed here; it follows when the list is closed.
  cell->setData(kColorNameRole, colorName(index < 0 ? 0 : index));
}

void Widget_emap_addHotRegion::currentItemChangedResponse(QTableWidgetItem* current, QTableWidgetItem* previous) {
  // There is no previous cell when the first one becomes current, so there is no editor to close.
  if (!previous || current == previous) return;
  QWidget* editor = m_table->cellWidget(previous->row(), previous->column());
  if (!editor || !editor->isVisible()) return;
  if (previous->column() == 1) {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) previous->setText(edit->text());
  } else if (previous->column() == 2) {
    // Text, name and icon are all renewed here, so the swatch matches the choice once the list is
    // gone.
    if (auto* list = qobject_cast<QComboBox*>(editor)) setColor(previous, qMax(0, list->currentIndex()), true);
  }
  // Comes last because the editor's value must be copied before the table drops the widget.
  m_table->removeCellWidget(previous->row(), previous->column());
}

// No data travels with the signal; the choices stay in the table's items.
void Widget_emap_addHotRegion::yes() { emit doneRequest(ResultAccepted, nullptr); }

void Widget_emap_addHotRegion::cancel() { emit doneRequest(ResultCancelled, nullptr); }

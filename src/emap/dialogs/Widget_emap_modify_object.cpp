/*
 * Builds a form for one map object, fills it from the record and turns the operator's edits into
 * signals. build() makes the widgets and the colour entries, initCombox() adds swatches and the
 * two picture entries, and init() then selects the object's values. An index ties each colour's
 * text, swatch and list entry together, so all three must keep the same order. The record is only
 * read: after doneRequest the caller fetches the result through the getters.
 */
#include "emap/dialogs/Widget_emap_modify_object.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVStateIcons.h"
#include "core/services/QVTextSource.h"
#include "emap/data/QVEmapObject.h"

namespace {

// Entry i is shown as it stands and handed back in lower case: entry 4 is "Yellow" in the list and
// "yellow" as the result. Reordering the texts would not move the swatches, which are fetched by
// index.
constexpr std::array<const char*, Widget_emap_modify_object::kColorCount> kEntryTexts{
    "Red", "Green", "Gray", "Black", "Yellow", "Blue", "White"};

}  // namespace

QString Widget_emap_modify_object::colorName(int index) {
  // at() throws for an index outside 0 to 6, so the -1 of a combo box without a choice must be
  // caught before the call, as getColorName() does.
  return QString::fromLatin1(kEntryTexts.at(index)).toLower();
}

Widget_emap_modify_object::Widget_emap_modify_object(QVEmapObject* object, QWidget* parent)
    : Widget_DialogBase(parent) {
  // The order matters: initCombox() sets icons on entries build() has added, and init() can select
  // a picture only once both picture entries exist.
  build();
  initCombox();
  init(object);
  // Connected after the object is shown, so showing it signals nothing.
  connect(m_color, QOverload<const QString&>::of(&QComboBox::currentIndexChanged), this,
          &Widget_emap_modify_object::textColorChange);
  // textEdited reports typing only; a later setText() from code would not raise objectNameChange.
  connect(m_name, &QLineEdit::textEdited, this, &Widget_emap_modify_object::objectNameChange);
  connect(m_picture, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Widget_emap_modify_object::picTypeChange);
  connect(m_yes, &QPushButton::clicked, this, &Widget_emap_modify_object::yes);
  connect(m_cancel, &QPushButton::clicked, this, &Widget_emap_modify_object::cancel);
  InitText();
}

Widget_emap_modify_object::Widget_emap_modify_object(QWidget* parent) : Widget_DialogBase(parent) {
  build();
  InitText();
}

Widget_emap_modify_object::~Widget_emap_modify_object() = default;

void Widget_emap_modify_object::build() {
  setObjectName(QStringLiteral("Widget_emap_modify_object"));
  setFixedSize(400, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  auto* form = new QFormLayout();
  form->setObjectName(QStringLiteral("formLayout"));
  form->setVerticalSpacing(20);
  m_nameLabel = new QLabel(this);
  m_nameLabel->setObjectName(QStringLiteral("m_objectNamelable"));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("m_objectname_edit"));
  form->addRow(m_nameLabel, m_name);
  m_linkLabel = new QLabel(this);
  m_linkLabel->setObjectName(QStringLiteral("m_linkLanle"));
  form->addRow(m_linkLabel);
  layout->addLayout(form);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("listWidget"));
  layout->addWidget(m_list);
  auto* choices = new QHBoxLayout();
  choices->setObjectName(QStringLiteral("horizontalLayout_2"));
  m_colorLabel = new QLabel(this);
  m_colorLabel->setObjectName(QStringLiteral("m_colorLable"));
  m_color = new QComboBox(this);
  m_color->setObjectName(QStringLiteral("m_comboBox"));
  m_color->setMinimumWidth(50);
  m_color->setMaximumWidth(120);
  for (const char* text : kEntryTexts) m_color->addItem(QString::fromLatin1(text));
  m_picLabel = new QLabel(this);
  m_picLabel->setObjectName(QStringLiteral("m_picLabel"));
  m_picture = new QComboBox(this);
  m_picture->setObjectName(QStringLiteral("m_picComBox"));
  choices->addWidget(m_colorLabel);
  choices->addWidget(m_color);
  choices->addWidget(m_picLabel);
  choices->addWidget(m_picture);
  layout->addLayout(choices);
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->addSpacerItem(new QSpacerItem(158, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_yes = new QPushButton(this);
  m_yes->setObjectName(QStringLiteral("pushButton"));
  m_yes->setFixedSize(75, 23);
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName(QStringLiteral("pushButton_2"));
  m_cancel->setMaximumSize(75, 23);
  buttons->addWidget(m_yes);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
}

void Widget_emap_modify_object::initCombox() {
  // setItemIcon() changes entries already there, so the colour texts must have been added first.
  for (int i = 0; i < kColorCount; ++i) m_color->setItemIcon(i, QVStateIcons::colour(i));
  // These entries carry a picture and no text; their position, 0 or 1, is the value picTypeChange
  // sends.
  m_picture->addItem(QIcon(pngResUrl(QStringLiteral("emap/emap-hotspot"))), QString());
  m_picture->addItem(QIcon(pngResUrl(QStringLiteral("emap/emap-hotspot_ball"))), QString());
}

void Widget_emap_modify_object::init(const QVEmapObject* object) {
  // Hidden before the null check, so the picture choice stays out of sight both without an object
  // and for one that is not a hot spot.
  m_picLabel->hide();
  m_picture->hide();
  if (!object) return;
  const bool hotSpot = object->Type == QVEmapObject::HotSpot;
  m_nameLabel->setText(coreText(hotSpot ? 1216 : 1214));
  m_linkLabel->setText(coreText(hotSpot ? 1217 : 1221));
  m_colorLabel->setText(coreText(hotSpot ? 1218 : 1222));
  if (hotSpot) {
    m_picLabel->setText(coreText(1219));
    m_picLabel->show();
    m_picture->show();
  }
  m_name->setText(object->Name);
  const QString lower = object->ColorName.toLower();
  // The match ignores the case of the stored name: "Green" becomes "green" and selects entry 1. An
  // empty or unknown name keeps 0, so the list shows "Red" and getColorName() returns "red".
  int chosen = 0;
  for (int i = 0; i < kColorCount; ++i) {
    if (lower == colorName(i)) {
      chosen = i;
      break;
    }
  }
  m_color->setCurrentIndex(chosen);
  // There are two pictures, so every picType other than 0 selects the second.
  m_picture->setCurrentIndex(object->picType != 0 ? 1 : 0);
  // Passing m_list as the parent appends the item to the list and gives the list ownership.
  auto* item = new QListWidgetItem(object->Name, m_list);
  item->setCheckState(Qt::Checked);
  // Selectable is the only flag left; without the enabled and checkable flags the operator cannot
  // clear the check mark.
  item->setFlags(Qt::ItemIsSelectable);
  item->setSizeHint(QSize(item->sizeHint().width(), 20));
}

void Widget_emap_modify_object::InitText() {
  m_yes->setText(coreText(315));
  m_cancel->setText(coreText(151));
}

QString Widget_emap_modify_object::getObjectName() const { return m_name->text(); }

QString Widget_emap_modify_object::getColorName() const {
  const int index = m_color->currentIndex();
  // currentIndex() is -1 when nothing is selected; the range test turns that into an empty name
  // instead of an exception from colorName().
  return index < 0 || index >= kColorCount ? QString() : colorName(index);
}

void Widget_emap_modify_object::yes() { emit doneRequest(ResultConfirmed, nullptr); }

void Widget_emap_modify_object::cancel() { emit doneRequest(ResultCancelled, nullptr); }

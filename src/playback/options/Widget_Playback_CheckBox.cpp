/*
 * Wraps a QCheckBox, a colour field and a label as one widget, and turns the operator's clicks
 * into checked or checkAll. OnInitDlg chooses between the two by storing the tristate flag that
 * onClicked reads later, so it has to run before the box is used as the check-all box.
 */
#include "playback/options/Widget_Playback_CheckBox.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "ui_Widget_Playback_CheckBox.h"

Widget_Playback_CheckBox::Widget_Playback_CheckBox(QWidget* parent)
    : QWidget(parent), ui(new Ui::Widget_Playback_CheckBox) {
  ui->setupUi(this);
  // The style sheet draws the indicator of check boxes of this name.
  ui->m_pCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
  // QCheckBox emits clicked for the operator's action but not for setChecked or setCheckState,
  // which is why changes made from code stay silent.
  connect(ui->m_pCheckBox, &QCheckBox::clicked, this, &Widget_Playback_CheckBox::onClicked);
}

Widget_Playback_CheckBox::~Widget_Playback_CheckBox() { delete ui; }

void Widget_Playback_CheckBox::OnInitDlg(const QString& text, const QColor& swatch, bool tristate) {
  ui->label->setText(text);
  ui->m_pColorWidget->setBackground(swatch);
  m_isTristate = tristate;
  ui->m_pCheckBox->setTristate(tristate);
}

// Compared with Qt::Checked on purpose: QCheckBox's own isChecked() is also true for the partial
// state.
bool Widget_Playback_CheckBox::isChecked() const { return ui->m_pCheckBox->checkState() == Qt::Checked; }

Qt::CheckState Widget_Playback_CheckBox::checkState() const { return ui->m_pCheckBox->checkState(); }

void Widget_Playback_CheckBox::setChecked(bool on) { ui->m_pCheckBox->setChecked(on); }

void Widget_Playback_CheckBox::setCheckState(Qt::CheckState state) { ui->m_pCheckBox->setCheckState(state); }

QString Widget_Playback_CheckBox::text() const { return ui->label->text(); }

QColor Widget_Playback_CheckBox::swatch() const { return ui->m_pColorWidget->background(); }

QCheckBox* Widget_Playback_CheckBox::checkBox() const { return ui->m_pCheckBox; }

// Qt steps a tristate box from unchecked to partial to checked and back to unchecked. A click on
// an empty box therefore arrives here as partial and is raised to checked, so an operator's click
// does not leave the box partial.
void Widget_Playback_CheckBox::onClicked() {
  const Qt::CheckState state = ui->m_pCheckBox->checkState();
  if (!m_isTristate) {
    emit checked(state == Qt::Checked);
    return;
  }
  if (state == Qt::PartiallyChecked) {
    const QSignalBlocker blocker(ui->m_pCheckBox);
    ui->m_pCheckBox->setCheckState(Qt::Checked);
  }
  // The state was read before the raise, but partial and checked both give true here; a click on a
  // checked box gives false.
  emit checkAll(state != Qt::Unchecked);
}

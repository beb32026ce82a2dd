/*
 * Keeps a spin box and its label in step with a page count. Changes made by code are done with the
 * spin box's signals blocked, so only a change by the operator reaches SpinBoxValueChange and is
 * reported through openPage.
 */
#include "widgets/paging/Widget_FileSearch_Paging.h"

#include <QSignalBlocker>

#include "core/services/QVResourcePaths.h"

#include "ui_Widget_FileSearch_Paging.h"

Widget_FileSearch_Paging::Widget_FileSearch_Paging(QWidget* parent)
    : QWidget(parent), ui(new Ui::Widget_FileSearch_Paging) {
  ui->setupUi(this);
  ui->spinBox->setRange(m_firstPage, m_pageCount);
  // The first-page and last-page buttons are skinned but not offered.
  ui->beginBtn->setBorderImage(pngResUrl(QStringLiteral("playback/LeftTimeline")), 3, 20, 6, 0);
  ui->endBtn->setBorderImage(pngResUrl(QStringLiteral("playback/RightTimeline")), 3, 20, 6, 0);
  ui->beginBtn->hide();
  ui->endBtn->hide();
  connect(ui->spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &Widget_FileSearch_Paging::SpinBoxValueChange);
  showNoPages();
}

Widget_FileSearch_Paging::~Widget_FileSearch_Paging() { delete ui; }

void Widget_FileSearch_Paging::showNoPages() {
  ui->label->hide();
  ui->spinBox->setMinimum(0);
  // Lowering the minimum leaves the value alone; setting it to 0 would otherwise report page -1.
  const QSignalBlocker quiet(ui->spinBox);
  ui->spinBox->setValue(0);
}

void Widget_FileSearch_Paging::resetWidget() { showNoPages(); }

void Widget_FileSearch_Paging::setPages(int count) {
  if (count <= 0) {
    showNoPages();
    return;
  }
  m_pageCount = count;
  m_firstPage = 1;
  ui->label->setText(QStringLiteral("%1/%2").arg(1).arg(count));
  ui->label->show();
  // A new maximum can clamp the value, as from page 9 to 3, which would emit openPage. Blocking
  // also skips SpinBoxValueChange, hence the label is written here directly.
  const QSignalBlocker quiet(ui->spinBox);
  ui->spinBox->setMaximum(count);
  ui->spinBox->setMinimum(1);
  ui->spinBox->setValue(1);
}

void Widget_FileSearch_Paging::SpinBoxValueChange(int value) {
  ui->label->setText(QStringLiteral("%1/%2").arg(value).arg(m_pageCount));
  // The operator counts from 1 and the receiver from 0: page 3 is reported as 2.
  emit openPage(value - 1);
}

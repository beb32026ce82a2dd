/*
 * Takes the two ends of an address range and lets them out only as a checked pair. The validators
 * limit what can be typed, but the verdict comes from checkSearchRange when the search button is
 * clicked. An accepted range ends the dialog through doneRequest; the other verdicts leave it open
 * with a tip at the field concerned.
 */
#include "device/search/Widget_Device_Online_NetFilter.h"

#include <QRegularExpressionValidator>

#include "core/services/QVTextSource.h"
#include "device/models/DeviceTexts.h"
#include "device/search/FieldTip.h"
#include "device/search/QVTextPair.h"
#include "device/search/SearchAddressRules.h"
#include "ui_Widget_Device_Online_NetFilter.h"

namespace {

constexpr int kTextStartAboveEnd = 4551;
constexpr int kTextRangeTooWide = 4552;

const char* const kOctetsPattern =
    "((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])";

}  // namespace

Widget_Device_Online_NetFilter::Widget_Device_Online_NetFilter(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_Device_Online_NetFilter) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->label_start->setText(coreText(789));
  ui->label_end->setText(coreText(790));
  ui->m_pBtnSearch->setText(coreText(764));
  ui->m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
  const QRegularExpression octets(QString::fromLatin1(kOctetsPattern));
  // A validator lets unfinished text such as "192.168." stand in the field, so the check in
  // onSearch is still needed. The line edit is the validator's parent and frees it.
  ui->lineEdit_start->setValidator(new QRegularExpressionValidator(octets, ui->lineEdit_start));
  ui->lineEdit_end->setValidator(new QRegularExpressionValidator(octets, ui->lineEdit_end));
  connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &Widget_Device_Online_NetFilter::onSearch);
}

Widget_Device_Online_NetFilter::~Widget_Device_Online_NetFilter() { delete ui; }

void Widget_Device_Online_NetFilter::onSearch() {
  const QString start = ui->lineEdit_start->text();
  const QString end = ui->lineEdit_end->text();
  // With either field empty the click has no effect, not even a tip.
  if (start.isEmpty() || end.isEmpty()) return;
  switch (checkSearchRange(start, end)) {
    case SearchRangeCheck::Accepted:
      emit doneRequest(ResultAccepted, new QVTextPair(start, end));
      return;
    case SearchRangeCheck::StartIncomplete:
      showFieldTip(ui->lineEdit_start, coreText(kTextIncompleteAddress));
      return;
    case SearchRangeCheck::EndIncomplete:
      showFieldTip(ui->lineEdit_end, coreText(kTextIncompleteAddress));
      return;
    case SearchRangeCheck::StartAboveEnd:
      showFieldTip(ui->lineEdit_start, coreText(kTextStartAboveEnd));
      return;
    case SearchRangeCheck::TooWide:
      showFieldTip(ui->lineEdit_end, coreText(kTextRangeTooWide));
      return;
  }
}

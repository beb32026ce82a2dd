/*
 * Runs a one-second timer that updates the clock labels and samples the CPU counters. Each reading
 * goes from m_source through the parser to m_previous, and the share between two neighbouring
 * samples is written into the bar. Pointer enter and leave events fill, place and hide the login
 * panel independently of the timer.
 */
#include "widgets/cpu/Widget_Cpu.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>

#include "core/services/QVTextSource.h"
#include "ui_Widget_Cpu.h"
#include "widgets/cpu/QvCpuToolTip.h"
#include "widgets/cpu/myProgressBar1.h"

namespace {

Q_LOGGING_CATEGORY(lcCpu, "qv.widgets.cpu")

constexpr int kCaptionText = 670;

// Opens the file anew for each reading, so the counters are current; an unreadable or empty file
// gives none.
std::optional<QByteArray> readProcStat() {
  QFile file(QStringLiteral("/proc/stat"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The first line holds the counters of all processors together.
  const QByteArray line = file.readLine();
  if (line.isEmpty()) return std::nullopt;
  return line;
}

}  // namespace

Widget_Cpu::Widget_Cpu(QWidget* parent)
    : QFrame(parent), m_ui(std::make_unique<Ui_Widget_Cpu>()), m_source(readProcStat) {
  // The labels must exist before Init() writes to them.
  m_ui->setupUi(this);
  Init();
  m_ui->Cpu_label->setText(coreText(kCaptionText));
}

// Defined here because deleting the form needs its complete type, which the header only declares.
Widget_Cpu::~Widget_Cpu() = default;

void Widget_Cpu::Init() {
  // Fills the labels at once instead of leaving them blank for the first second.
  xytimerUpDate();
  m_bar = new myProgressBar1(this);
  m_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_bar->show();
  m_ui->m_layout->addSpacing(3);
  m_ui->m_layout->addWidget(m_bar);
  m_toolTip = new QvCpuToolTip(this);
  m_toolTip->adjustSize();  // its height stays from here on
  m_toolTip->hide();
  m_ui->m_pLbTime->setStyleSheet(QStringLiteral("QLabel{font:10px;}"));
  m_ui->m_pLbDate->setStyleSheet(QStringLiteral("QLabel{font:11px;}"));
  m_ui->Cpu_label->setStyleSheet(QStringLiteral("QLabel{font:12px;}"));
  // The first sample, so that the first tick already shows a load.
  cpuUpDate();
  m_timer = new QTimer(this);
  connect(m_timer, &QTimer::timeout, this, &Widget_Cpu::xytimerUpDate);
  connect(m_timer, &QTimer::timeout, this, &Widget_Cpu::cpuUpDate);
  m_timer->start(1000);
}

void Widget_Cpu::setStatSource(StatSource source) {
  m_source = std::move(source);
  // Counters from different sources cannot be compared, so the next reading only becomes the new
  // baseline.
  m_previous.reset();
}

bool Widget_Cpu::isToolTipShow() const { return !m_toolTip->isHidden(); }

void Widget_Cpu::xytimerUpDate() {
  const QDateTime now = QDateTime::currentDateTime();
  m_ui->m_pLbTime->setText(now.toString(QStringLiteral("hh:mm:ss")));
  m_ui->m_pLbDate->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
}

void Widget_Cpu::cpuUpDate() {
  const std::optional<QByteArray> text = m_source();
  const std::optional<QVCpuTicks> now = text ? qvCpuLoad::parseProcStat(*text) : std::nullopt;
  if (!now) {
    // The bar stays; the next reading measures from the last good sample.
    qCDebug(lcCpu) << "Error in host_statistics()"
                   << (text ? "(/proc/stat has no cpu line)" : "(cannot read /proc/stat)");
    return;
  }
  const std::optional<QVCpuTicks> before = m_previous;
  // The new sample replaces the old one even if the share below is rejected, so after a wrap the
  // following tick measures normally again.
  m_previous = now;
  if (!before) return;
  const QVCpuShare share = qvCpuLoad::share(*before, *now);
  if (share.outcome != QVCpuShare::Outcome::Load) {
    if (share.outcome == QVCpuShare::Outcome::Backwards)
      qCDebug(lcCpu) << "CPU counters went backwards or wrapped; the load bar keeps its value";
    return;
  }
  m_bar->m_value = share.load;
  m_bar->update();
}

void Widget_Cpu::enterEvent(QEvent* event) {
  m_toolTip->fillFromLogin();
  const QPoint corner = mapToGlobal(QPoint(0, 0));
  // Overlaps the indicator by 5 pixels and keeps the right edges aligned: at x 100 with width 120,
  // the panel starts at 95, is 125 wide and both end at 220.
  m_toolTip->setGeometry(corner.x() - 5, corner.y() + height() - 5, width() + 5, m_toolTip->height());
  m_toolTip->show();
  QFrame::enterEvent(event);
}

void Widget_Cpu::leaveEvent(QEvent* event) {
  m_toolTip->hide();
  QFrame::leaveEvent(event);
}

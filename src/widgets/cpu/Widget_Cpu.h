// The title bar's clock and CPU indicator: time, date, a caption and a thin
// bar with the host's CPU load, refreshed every second; while the pointer is
// over it, a panel below it shows who is logged in and since when.
#pragma once

#include <QByteArray>
#include <QFrame>
#include <functional>
#include <optional>

#include "widgets/cpu/CpuLoad.h"

class QTimer;
class QvCpuToolTip;
class Ui_Widget_Cpu;
class myProgressBar1;

class Widget_Cpu : public QFrame {
  Q_OBJECT

 public:
  // The kernel's counters as text (/proc/stat); none when they cannot be read.
  using StatSource = std::function<std::optional<QByteArray>()>;

  explicit Widget_Cpu(QWidget* parent = nullptr);
  ~Widget_Cpu() override;

  // True while the login panel is up (the title bar does not drag then).
  bool isToolTipShow() const;

  // Tests feed counters of their own; the next reading starts a new pair.
  void setStatSource(StatSource source);

  myProgressBar1* bar() const { return m_bar; }
  QvCpuToolTip* toolTipPanel() const { return m_toolTip; }

 public slots:
  void xytimerUpDate();
  void cpuUpDate();

 protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Init();

  std::unique_ptr<Ui_Widget_Cpu> m_ui;
  myProgressBar1* m_bar = nullptr;
  QvCpuToolTip* m_toolTip = nullptr;
  QTimer* m_timer = nullptr;
  StatSource m_source;
  // The last sample read; none before the first.
  std::optional<QVCpuTicks> m_previous;
};

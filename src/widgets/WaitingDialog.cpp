#include "widgets/WaitingDialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"

WaitingDialog::WaitingDialog(QWidget* parent, int mode) : QDialog(parent) {
  setModal(true);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  top->addStretch();
  m_close = new QToolButton(this);
  // A skin picture, not a text: every text comes from the language table.
  m_close->setIcon(QIcon(pngResUrl(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
  m_close->setAutoRaise(true);
  m_close->setVisible(mode != WithoutClose);
  connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
  top->addWidget(m_close);
  layout->addLayout(top);
  m_busy = new QProgressBar(this);
  m_busy->setTextVisible(false);
  m_busy->setRange(0, 1);
  layout->addWidget(m_busy);
}

void WaitingDialog::Start() {
  if (m_stopped) return;
  m_busy->setRange(0, 0);  // the busy indicator moves by itself
  m_animating = true;
}

void WaitingDialog::Stop() {
  if (m_stopped) return;
  m_stopped = true;
  m_animating = false;
  m_busy->setRange(0, 1);
  m_busy->setValue(1);
}

bool WaitingDialog::hasCloseButton() const { return !m_close->isHidden(); }

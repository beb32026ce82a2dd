/*
 * Lays out the entry's text and remove button and reports clicks by key. The widget changes
 * nothing in the list itself: whoever receives the signals chooses or removes the entry. The label
 * is the sole store of the text, so getItemStr reads it back from there.
 */
#include "widgets/controls/QVComboBoxItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "core/services/QVResourcePaths.h"
#include "widgets/SSToolButton.h"

QVComboBoxItem::QVComboBoxItem(const QString& text, qint64 key, QWidget* parent)
    : QWidget(parent), m_key(key), m_label(new QLabel(this)), m_removeButton(new SSToolButton(this)) {
  // The text is shown as it was typed, never as rich text.
  m_label->setTextFormat(Qt::PlainText);
  m_label->setText(text);
  m_removeButton->setIconSize(QSize(16, 16));
  m_removeButton->setStyleSheet(QStringLiteral("background:transparent;"));
  m_removeButton->setBorderImage(pngResUrl(QStringLiteral("common/tab_close")), 3, 16, 6, 0);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(5);
  layout->addWidget(m_label);
  // The stretch takes the spare width and keeps the button at the right edge.
  layout->addStretch();
  layout->addWidget(m_removeButton);
  connect(m_removeButton, &SSToolButton::clicked, this, [this] { emit SignalRemoveItem(m_key); });
}

QString QVComboBoxItem::getItemStr() const { return m_label->text(); }

void QVComboBoxItem::mousePressEvent(QMouseEvent* event) {
  // Sent on the press of any mouse button, without waiting for the release.
  emit SignalShowItem(m_key);
  event->accept();  // the press is not handed on
}

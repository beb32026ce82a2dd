/*
 * Diverts presses in the drop-down zone to a popup that is created once and reused. Each opening
 * places it, loads the editor's current value and shows it; a confirmed value returns by signal.
 */
#include "widgets/datetime/QvDateTimeEdit.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "widgets/datetime/QvDateTimeEditPopup.h"
#include "widgets/datetime/DateTimeRules.h"

QvDateTimeEdit::QvDateTimeEdit(QWidget* parent)
    : QDateTimeEdit(parent), m_popup(std::make_unique<QvDateTimeEditPopup>()) {
  connect(m_popup.get(), &QvDateTimeEditPopup::currentDateTimeChanged, this, &QvDateTimeEdit::currentDateTimeChanged);
}

QvDateTimeEdit::~QvDateTimeEdit() = default;

void QvDateTimeEdit::currentDateTimeChanged(const QDateTime& datetime) {
  // Set first, so listeners to the signal already find the new value in the editor.
  setDateTime(datetime);
  emit dateChangeEvent(datetime);
}

void QvDateTimeEdit::mousePressEvent(QMouseEvent* event) {
  if (!qvDateTimeRules::opensPopup(qRound(event->localPos().x()), width())) {
    QDateTimeEdit::mousePressEvent(event);
    return;
  }
  // The press that closed the popup by clicking outside it does not reopen it.
  event->accept();
  // After hiding at 1000 ms, a press at 1300 is swallowed and one at 1301 opens.
  if (m_popup->now() - m_popup->lastHidden() <= qvDateTimeRules::kReopenGuardMs) return;
  QSize screen(1920, 1080);
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry().size();
  const QRect editor(mapToGlobal(QPoint(0, 0)), size());
  m_popup->setGeometry(QRect(qvDateTimeRules::popupCorner(editor, screen, m_popup->size()), m_popup->size()));
  // Reloading drops a choice left unconfirmed last time.
  m_popup->prepare(dateTime());
  m_popup->show();
}

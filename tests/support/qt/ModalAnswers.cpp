/*
 * Answers modal dialogs from a queue, through an event filter on the application. A Show event of
 * a modal dialog leads to onModalShown, which takes the front answer at once but posts its action,
 * so that it runs in the dialog's event loop. Both other ways of adding an answer wrap their work
 * in an Action and end in the same queue.
 */
#include "support/qt/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

namespace qvtest {

namespace {

bool isModal(const QDialog* dialog) {
  // exec() marks the dialog before it shows; open() and setModal() set the
  // modality.
  return dialog->testAttribute(Qt::WA_ShowModal) || dialog->isModal() || dialog->windowModality() != Qt::NonModal;
}

// inherits() accepts base classes too, so "QDialog" matches every dialog, by class name or else by
// object name.
bool matches(const QDialog* dialog, const QString& expected) {
  if (expected.isEmpty()) return true;
  return dialog->inherits(expected.toLatin1().constData()) || dialog->objectName() == expected;
}

}  // namespace

// The application object must exist by now.
ModalAnswers::ModalAnswers() { qApp->installEventFilter(this); }

ModalAnswers::~ModalAnswers() {
  qApp->removeEventFilter(this);
  for (const Answer& left : m_answers)
    ADD_FAILURE() << "no modal dialog took the answer for \"" << left.expected.toStdString() << "\"";
}

ModalAnswers& ModalAnswers::answer(const QString& expected, int resultCode) {
  return answer(expected, [resultCode](QDialog* dialog) { dialog->done(resultCode); });
}

ModalAnswers& ModalAnswers::answer(const QString& expected, Action action) {
  m_answers.push_back({expected, std::move(action)});
  return *this;
}

ModalAnswers& ModalAnswers::click(const QString& expected, const QString& buttonName) {
  return answer(expected, [buttonName](QDialog* dialog) {
    auto* button = dialog->findChild<QAbstractButton*>(buttonName);
    if (!button) {
      ADD_FAILURE() << "the dialog has no button \"" << buttonName.toStdString() << "\"";
      // Without this exec() would not return and the test would hang.
      dialog->reject();
      return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
  });
}

bool ModalAnswers::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog && isModal(dialog)) onModalShown(dialog);
  }
  // The event is passed on, so the dialog still shows as usual.
  return QObject::eventFilter(watched, event);
}

void ModalAnswers::onModalShown(QDialog* dialog) {
  m_seen.append(QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char('#') + dialog->objectName());
  Action action;
  if (m_answers.empty()) {
    ADD_FAILURE() << "a modal dialog showed with no answer left: " << m_seen.last().toStdString();
  } else if (!matches(dialog, m_answers.front().expected)) {
    ADD_FAILURE() << "a modal dialog " << m_seen.last().toStdString() << " showed where the answer expects \""
                  << m_answers.front().expected.toStdString() << "\"";
    // The unmatched answer is used up: with A and B queued, a wrong first dialog drops A and B
    // waits for the second. The action stays empty, which means reject below.
    m_answers.pop_front();
  } else {
    action = std::move(m_answers.front().action);
    m_answers.pop_front();
  }
  const QPointer<QDialog> guard(dialog);
  // Which showing of the dialog this is: a deadline of an earlier one must
  // not close a later one.
  const int showing = dialog->property("qvtestShowing").toInt() + 1;
  // The first showing stores 1, the next 2; a deadline timer carrying 1 then finds 2 and does
  // nothing.
  dialog->setProperty("qvtestShowing", showing);
  // Posted, so that it runs inside the event loop exec() starts after show().
  QTimer::singleShot(0, dialog, [guard, action, showing] {
    if (!guard) return;
    if (!action) {
      guard->reject();
      return;
    }
    action(guard.data());
    // The action may have deleted the dialog, so the guard is tested again.
    if (guard && guard->isVisible()) {
      // The time counts from the action's return. With the dialog as context, its deletion cancels
      // the timer.
      QTimer::singleShot(kActionDeadlineMs, guard.data(), [guard, showing] {
        if (!guard || !guard->isVisible() || guard->property("qvtestShowing").toInt() != showing) return;
        ADD_FAILURE() << "the answer left the modal dialog open";
        guard->reject();
      });
    }
  });
}

}  // namespace qvtest

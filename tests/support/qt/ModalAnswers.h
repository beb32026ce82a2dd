// The answer queue for modal dialogs in offscreen tests: the test states the
// answers in order, the code under test calls exec(), and each modal dialog
// that shows takes the next answer, which runs inside the dialog's own event
// loop (so exec() returns as it would for the operator). No sleeping: the
// answer is posted when the dialog shows. A dialog that shows with no answer
// left, or of another class than the answer expects, fails the test and is
// rejected so that the run goes on; answers left over fail it at the end.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace qvtest {

class ModalAnswers : public QObject {
 public:
  using Action = std::function<void(QDialog*)>;

  // Watches every dialog of the application from now on.
  ModalAnswers();
  // Stops watching; answers never used fail the test.
  ~ModalAnswers() override;

  // expected: a class the dialog inherits or its object name; empty for any
  // dialog. The dialog ends with done(resultCode).
  ModalAnswers& answer(const QString& expected, int resultCode);
  // The action plays the operator (fills fields, clicks a button); it must
  // end the dialog. One that is still open kActionDeadlineMs later fails the
  // test and is rejected.
  ModalAnswers& answer(const QString& expected, Action action);
  // Clicks the dialog's child button of this object name with the mouse.
  ModalAnswers& click(const QString& expected, const QString& buttonName);

  int pending() const { return static_cast<int>(m_answers.size()); }
  // "ClassName#objectName" of each modal dialog seen, in order.
  const QStringList& seen() const { return m_seen; }

  static constexpr int kActionDeadlineMs = 10000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Answer {
    QString expected;
    Action action;
  };

  void onModalShown(QDialog* dialog);

  std::deque<Answer> m_answers;
  QStringList m_seen;
};

}  // namespace qvtest

// The pages' password confirmations: a page asks whether a typed text is
// the password the client logged in to the device with (its request 900;
// the page never holds that password). The text is compared in constant
// time, and the answers come later and later after wrong tries in a row:
// none for the first kFreeTries, then kBaseDelayMs doubling up to
// kMaxDelayMs. A request that comes while an answer still waits is
// answered busy without delay. Main thread only; every answer is a
// callback from the owner's event loop, never from inside check().
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QTimer;

class QVWebPasswordCheck : public QObject {
  Q_OBJECT

 public:
  // The answers, the pages' errCodeEnum.
  enum Code { kMatch = 0, kWrong = 1, kNoPassword = 2, kBusy = 3 };
  static constexpr int kFreeTries = 3;
  static constexpr int kBaseDelayMs = 1000;
  static constexpr int kMaxDelayMs = 30000;

  using Answer = std::function<void(int code)>;

  // baseDelayMs replaces kBaseDelayMs (tests); the cap scales with it.
  explicit QVWebPasswordCheck(QObject* parent = nullptr, int baseDelayMs = kBaseDelayMs);

  // Compares typed with expected and answers, now or after the delay the
  // wrong tries so far call for. An empty expected answers kNoPassword.
  void check(const QString& typed, const QString& expected, const Answer& answer);

  // The delay of an answer after `wrongTries` wrong tries in a row.
  static int delayAfter(int wrongTries, int baseDelayMs = kBaseDelayMs);

  int wrongTries() const { return m_wrong; }
  bool waiting() const { return m_waiting; }

 private:
  QTimer* m_timer = nullptr;
  int m_baseDelayMs;
  int m_wrong = 0;
  bool m_waiting = false;
  Answer m_answer;
  int m_code = kMatch;
};

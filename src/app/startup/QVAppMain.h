// The start-up sequence after the single-instance guard, to the event loop
// and the teardown: SDKs, style, settings and database files, customization
// keys, backup merge, language, services, wrapper options, login, main
// window, the wait behind the splash, the loop. What lies outside the
// application frame (the login dialogs, the main window, the event loop,
// error boxes) comes in as seams, which tests replace.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QVStartupClock;
class QVStartupWindowApi;

struct QVAppMainSeams {
  // The first-run registration or the login (QVStartupLogin::run): 1 when a
  // user (or a device login) is logged in, 0 when the operator cancelled,
  // -1 when the start-up must fail; unless 1 it has stopped the database
  // thread.
  std::function<int()> login;
  // The main window (made after the login).
  std::function<std::unique_ptr<QVStartupWindowApi>()> makeMainWindow;
  // Runs the event loop and returns its exit code.
  std::function<int()> runEventLoop;
  // Shows an error that ends the start-up (missing resources or database).
  std::function<void(const QString&)> showError;
  // Shows the notice that the services did not become ready (text 1144).
  std::function<void(const QString&)> showNotice;
  // Writes the system log's user-logoff entry (the loop ended with 0).
  std::function<void()> logUserLogoff;
  // Registers every subsystem's services and pages (step 12), and removes
  // them at the end of the sequence: the application's setup, which sits
  // above the start-up sequence. Unset: nothing is registered.
  std::function<void()> installServices;
  std::function<void()> removeServices;
  // The clock of the wait behind the splash; null: the real one.
  QVStartupClock* clock = nullptr;
  // The shipped database; empty: "default.db" in the application folder.
  QString shippedDatabase;
};

class QVAppMain {
 public:
  explicit QVAppMain(QVAppMainSeams seams);
  ~QVAppMain();

  // Steps 4 to 20 on the running application object: the exit code.
  int run();

  // The options handed to the device wrapper (step 13), as JSON texts, in order.
  static QList<QByteArray> wrapperOptions(bool bivorEdition, const QString& applicationFolder);

 private:
  QVAppMainSeams m_seams;
};

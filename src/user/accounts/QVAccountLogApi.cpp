/*
 * Writes account changes to the users' log category unless another implementation is registered.
 */
#include "user/accounts/QVAccountLogApi.h"

#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "user/accounts/UserLog.h"

void QVAccountLogApi::AddUserAccountOperation(const QVUser& user) {
  qCInfo(lcUser) << "account added:" << user.Name;
}

void QVAccountLogApi::ModifyUserAccountOperation(const QVUser& user) {
  qCInfo(lcUser) << "account modified:" << user.Name;
}

void QVAccountLogApi::DelUserAccountOperation(const QString& name) { qCInfo(lcUser) << "account deleted:" << name; }

// The registry is asked on each call, so a part registered later takes over at once; the static
// fallback keeps the returned reference valid without one.
QVAccountLogApi& QVAccountLogApi::current() {
  static QVAccountLogApi fallback;
  QVAccountLogApi* registered = Model_ServiceLocator::service<QVAccountLogApi>();
  return registered ? *registered : fallback;
}

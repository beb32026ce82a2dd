#include "user/AdminTestSupport.h"

#include "core/crypto/PasswordHash.h"
#include "core/services/ServiceRegistry.h"
#include "user/admin/QVAttemptBackoff.h"
#include "user/admin/QVUserPwdTable.h"
#include "user/UserTestSupport.h"

namespace qvtest {

namespace {

void clearBackoffs() {
  for (const char* scope : {"reset", "unlock"}) QVAttemptBackoff(QString::fromLatin1(scope)).succeed();
}

}  // namespace

BackoffClockScope::BackoffClockScope() : m_now(1800000000000LL) {
  QVAttemptBackoff::setClock([this] { return m_now; });
  clearBackoffs();
}

BackoffClockScope::~BackoffClockScope() {
  // Must run before the clock is unset: the lambda reads m_now of this object, which is about to
  // go.
  clearBackoffs();
  QVAttemptBackoff::setClock(nullptr);
}

void storeAnswers(DataBaseWrap* db, const QList<QPair<int, QString>>& answers) {
  SecurityAnswers records;
  for (const auto& a : answers) records.append({a.first, qvPasswordHash::make(a.second, kTestHashIterations)});
  QVUserPwdTable(nullptr, db).setSecurityAnswer(records);
}

LockLogScope::LockLogScope() : m_log(std::make_shared<RecordingLockLog>()) {
  ServiceRegistry::instance().install<QVLogApi>(m_log);
}

LockLogScope::~LockLogScope() { ServiceRegistry::instance().remove<QVLogApi>(); }

}  // namespace qvtest

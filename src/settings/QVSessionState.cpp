#include "settings/QVSessionState.h"

#include <atomic>

namespace {

// Constant-initialised and trivially destructible: readable until the process
// has ended, also from the destructors of other process-wide objects.
std::atomic<int> s_loginType{QVSessionState::kAccountLogin};
std::atomic<bool> s_simpleLogout{false};

}  // namespace

int QVSessionState::loginType() { return s_loginType.load(std::memory_order_relaxed); }

void QVSessionState::setLoginType(int type) { s_loginType.store(type, std::memory_order_relaxed); }

bool QVSessionState::simpleLogout() { return s_simpleLogout.load(std::memory_order_relaxed); }

void QVSessionState::setSimpleLogout(bool logout) { s_simpleLogout.store(logout, std::memory_order_relaxed); }

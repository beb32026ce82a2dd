#include "device/login/DeviceLoginType.h"

namespace {

// This program ships one edition: no customer-specific two-letter ID prefix
// (so its rule never matches) and none of the customer-edition flags that
// turn an unknown ID into type 8 or 3, so such an ID is type 2.
const QString kCustomerIdPrefix;
constexpr bool kEditionTypeEight = false;
constexpr bool kEditionTypeThree = false;

// A text shorter than the prefix compares only the characters it has, so
// it never matches.
bool hasPrefix(const QString& text, const QString& prefix, Qt::CaseSensitivity cs) {
  return !prefix.isEmpty() && text.startsWith(prefix, cs);
}

}  // namespace

DeviceLoginType deviceLoginTypeOf(const QString& id) {
  DeviceLoginType result;
  if (id.contains(QLatin1Char('.'))) {
    result.isAddress = true;
    return result;
  }
  if (hasPrefix(id, QStringLiteral("sn"), Qt::CaseSensitive)) {
    result.loginType = 1;
    result.clearsPort = true;
  } else if (hasPrefix(id, QStringLiteral("CHA"), Qt::CaseInsensitive) && id.size() < 20) {
    result.loginType = 4;
  } else if (hasPrefix(id, QStringLiteral("BSC"), Qt::CaseSensitive)) {
    result.loginType = 4;
  } else if (hasPrefix(id, QStringLiteral("QVV"), Qt::CaseInsensitive) && id.size() <= 19) {
    result.loginType = 5;
  } else if (hasPrefix(id, QStringLiteral("HGV"), Qt::CaseInsensitive)) {
    result.loginType = 5;
  } else if (hasPrefix(id, kCustomerIdPrefix, Qt::CaseSensitive)) {
    result.loginType = 1;
  } else if (kEditionTypeEight) {
    result.loginType = 8;
  } else if (kEditionTypeThree) {
    result.loginType = 3;
  } else {
    result.loginType = 2;
  }
  return result;
}

void applyDeviceLoginType(bool& isP2P, int& loginType, int& port, const QString& id) {
  const DeviceLoginType rule = deviceLoginTypeOf(id);
  if (rule.isAddress) return;
  isP2P = false;
  loginType = rule.loginType;
  if (rule.clearsPort) port = 0;
}

// The login type of an address or device ID: a table of the rule's cases,
// applied by the dialog's static setDeviceLoginType and by the rule that
// device management registers for the core's single-device login.
#include <gtest/gtest.h>

#include "core/services/QVGroupChannelStoreApi.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/QVTreeModelBase.h"
#include "device/login/DeviceLoginType.h"
#include "device/DeviceServices.h"
#include "device/dialogs/Widget_Device_Add.h"

namespace {

constexpr int kUnchanged = -7;  // what the caller held before

struct LoginCase {
  const char* id;
  int loginType;  // kUnchanged: an address, nothing is changed
  bool portCleared;
};

// This program ships one edition: no customer ID prefix, so every ID that
// no prefix rule claims gets type 2.
const LoginCase kCases[] = {
    {"sn0123456789", 1, true},
    {"sn", 1, true},
    {"Sn0123456789", 2, false},           // "sn" is case-sensitive
    {"s", 2, false},                      // shorter than the prefix: no match
    {"Cha1234567890", 4, false},          // 13 characters, any case
    {"CHA4567890123456789", 4, false},    // 19 characters
    {"CHA45678901234567890", 2, false},   // 20 characters: goes on to the later rules
    {"BSC123", 4, false},
    {"bsc123", 2, false},                 // "BSC" is case-sensitive
    {"qvv1234567890", 5, false},          // 13 characters, any case
    {"QVV4567890123456789", 5, false},    // 19 characters
    {"QVV45678901234567890", 2, false},   // 20: too long for its rule
    {"HGV4567890123456789012345678", 5, false},  // any length
    {"hgv1", 5, false},
    {"ABCDEFGHIJKLMN", 2, false},
    {"", 2, false},
    {"192.168.1.10", kUnchanged, false},  // an address typed under the ID entry
    {"sn.example", kUnchanged, false},    // the full stop wins over every prefix
};

TEST(DeviceLoginType, TheDialogsRuleByTable) {
  for (const LoginCase& c : kCases) {
    SCOPED_TRACE(c.id);
    bool isP2P = true;
    int loginType = kUnchanged;
    int port = 34567;
    QString unused = QStringLiteral("kept");
    Widget_Device_Add::setDeviceLoginType(isP2P, loginType, port, unused, QString::fromLatin1(c.id));
    EXPECT_EQ(loginType, c.loginType);
    EXPECT_EQ(port, c.portCleared ? 0 : 34567);
    EXPECT_EQ(isP2P, c.loginType == kUnchanged) << "an ID clears the flag, an address leaves it";
    EXPECT_EQ(unused, QStringLiteral("kept"));

    const DeviceLoginType rule = deviceLoginTypeOf(QString::fromLatin1(c.id));
    EXPECT_EQ(rule.isAddress, c.loginType == kUnchanged);
  }
}

TEST(DeviceLoginType, DeviceManagementOffersTheRuleToTheCore) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  registerDeviceServices(registry, nullptr);
  QVLoginTypeApi* rule = registry.find<QVLoginTypeApi>();
  ASSERT_NE(rule, nullptr);
  for (const LoginCase& c : kCases) {
    SCOPED_TRACE(c.id);
    bool isP2P = true;
    int loginType = kUnchanged;
    int port = 34567;
    QString text;
    rule->setDeviceLoginType(isP2P, loginType, port, text, QString::fromLatin1(c.id));
    EXPECT_EQ(loginType, c.loginType);
    EXPECT_EQ(port, c.portCleared ? 0 : 34567);
  }
  registry.remove<QVLoginTypeApi>();
  registry.remove<QVGroupChannelStoreApi>();
  registry.remove<QVChannelRightTreeApi>();
  registry.remove<QVGroupRowsApi>();
  registry.remove<QVDeviceListApi>();
  registry.remove<QVTreeModelBase>();
}

}  // namespace

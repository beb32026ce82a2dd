#include "widgets/WidgetTestServices.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/QVAppLookups.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/QVWidgetServices.h"
#include "widgets/notices/Widget_Popup.h"
#include "support/BuildPaths.h"

namespace qvtest {

namespace {

// Set up before the first test, so that widgets made by fixtures find it.
class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { installWidgetServices(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace

Model_MsgHelper* installWidgetServices() {
  static Model_ServiceLocator* registry = [] {
    InitXmlLanguage(QString::fromStdString(qvtest::BuildFile("QV_LANGUAGE_DIR", "/ENU.xml")));
    installTextAndSkinLookups();
    // Only the widgets' own services, as their setup function registers them.
    registerWidgetServices(ServiceRegistry::instance());
    auto* made = new Model_ServiceLocator();  // lives as long as the test program
    made->createUserServices();
    return made;
  }();
  Q_UNUSED(registry);
  return Model_ServiceLocator::service<Model_MsgHelper>();
}

QString lastNoticeText() {
  const Model_MsgHelper* notices = Model_ServiceLocator::service<Model_MsgHelper>();
  const Widget_Popup* toast = notices ? notices->currentToast() : nullptr;
  return toast ? toast->textLabel()->text() : QString();
}

}  // namespace qvtest

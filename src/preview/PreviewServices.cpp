/*
 * Ties the live view to the rest of the program through two registries. The page registry gets a
 * row with a factory that builds the page under the parent it is given; the service registry gets
 * the objects behind two interfaces. Callers of the page service hold only a QWidget pointer, so
 * each call casts it back to the live page before passing the request on.
 */
#include "preview/PreviewServices.h"

#include <memory>

#include "core/services/QVLiveAlarmViewApi.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVShellPageApis.h"
#include "core/services/ServiceRegistry.h"
#include "preview/cell/PreviewAlarmView.h"
#include "preview/page/QVPreview.h"

namespace {

// Forwards the shell's calls to the live-view page behind the widget.
class LiveViewPageCalls : public QVLiveViewPageApi {
 public:
  void openOrCloseSoundForPageChange(QWidget* page, bool leaving) override {
    // qobject_cast gives null for a null pointer as well as for a widget of another class, so both
    // are ignored here.
    if (auto* live = qobject_cast<QVPreview*>(page)) live->openOrCloseSoundForPageChange(leaving);
  }
  void openOrClosePreviewForPageChange(QWidget* page, bool leaving) override {
    if (auto* live = qobject_cast<QVPreview*>(page)) live->openOrClosePreviewForPageChange(leaving);
  }
  void doStopAllClicked(QWidget* page) override {
    if (auto* live = qobject_cast<QVPreview*>(page)) live->doStopAllClicked();
  }
};

}  // namespace

void registerPreviewPages(QVPageRegistry& pages) {
  pages.addRow({kPageMainview, QStringLiteral("Mainview"), 132, {}, QStringLiteral("home/Header/MainViewTab"),
                [](QWidget* parent) {
                  auto* page = new QVPreview(parent);
                  page->setObjectName(QStringLiteral("Mainview"));
                  return page;
                }});
}

void registerPreviewServices(ServiceRegistry& registry) {
  registry.install<QVLiveViewPageApi>(std::make_shared<LiveViewPageCalls>());
  // The live cells told of the devices' alarms by the alarm distributor.
  registry.install<QVLiveAlarmViewApi>(std::make_shared<PreviewAlarmView>());
}

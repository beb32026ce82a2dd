/*
 * Hands a factory for the plan collection to one registry and a factory for its settings page to
 * the other.
 */
#include "previewextras/PreviewExtrasServices.h"

#include "core/services/QVPageRegistry.h"
#include "core/services/ServiceRegistry.h"
#include "previewextras/cruise/CruiseSetting.h"
#include "previewextras/views/QVCruisePlans.h"

void registerPreviewExtrasServices(ServiceRegistry& registry, DataBaseWrap* db) {
  // The maker keeps the db pointer until it runs, so a database given here must still exist then.
  registry.addMaker<QVCruisePlans>(ServiceStage::Services,
                                   [db](QObject* parent) { return new QVCruisePlans(parent, db); });
}

void registerPreviewExtrasPages(QVPageRegistry& pages) {
  pages.addRow({kPageCruiseSetting, QStringLiteral("Cruise_Setting"), 653, {}, QStringLiteral("home/Header/CruiseTab"),
                [](QWidget* parent) { return new CruiseSetting(parent); }});
}

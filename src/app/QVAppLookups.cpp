/*
 * Installs two process-wide lookups, texts by id and pictures by name, as lambdas that capture
 * nothing.
 */
#include "app/QVAppLookups.h"

#include "app/CXmlLanguage.h"
#include "app/ResFun.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"

void installTextAndSkinLookups() {
  setTextLookup([](int id) { return LoadStringFromID(id); });
  // PngSuffix::Append becomes true, any other suffix false.
  setPngLookup([](const QString& name, PngSuffix suffix) {
    return ResFun::GetPngResUrlByName(name, suffix == PngSuffix::Append);
  });
}

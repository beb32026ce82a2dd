/*
 * Connects the core's text and picture hooks to the language table and the skin, turning
 * PngSuffix::Append into true.
 */
#include "app/lookups/QVAppLookups.h"

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"

void installTextAndSkinLookups() {
  setTextLookup([](int id) { return LoadStringFromID(id); });
  setPngLookup([](const QString& name, PngSuffix suffix) {
    return ResFun::GetPngResUrlByName(name, suffix == PngSuffix::Append);
  });
}

// The pop-up notice of the live-view extras' dialogs and pages: the
// registry's notice service, nothing when there is none.
#pragma once

class QString;

void extrasNotice(const QString& text);

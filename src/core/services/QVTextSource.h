// The user-visible text of a numeric string id in the current language, for
// the few core records that name themselves. The language table belongs to
// the application frame (above the core), which installs its lookup at
// start-up; until then a text reads "#<id>".
#pragma once

#include <QString>
#include <functional>

using QVTextLookup = std::function<QString(int id)>;

void setTextLookup(QVTextLookup lookup);
QString coreText(int id);

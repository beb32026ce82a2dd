// What the widget tests run with, as the application sets it up: the English
// language table and the skin (the application frame's lookups), and a
// service registry holding the notice and style-sheet services made by the
// widgets' own makers, nothing else. Made once per test program, before its
// first test.
#pragma once

#include <QString>

class Model_MsgHelper;

namespace qvtest {

// Sets all up on first use; returns the registry's notice service.
Model_MsgHelper* installWidgetServices();

// The text of the notice toast shown last, or an empty text.
QString lastNoticeText();

}  // namespace qvtest

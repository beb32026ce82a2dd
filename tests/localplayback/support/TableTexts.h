// The texts a widget shows that did not come from the text table: with the
// page tests' texts ("T<id>", core/standins/PageTestHome.h) every label,
// button text, tooltip, tab title, list entry and menu entry the operator
// can see reads "T" and digits; anything else bypassed the table. Texts the
// caller names as data (paths, times, numbers) are passed by.
#pragma once

#include <QStringList>

class QWidget;

namespace lptest {

// "objectName: text" of each visible text that is neither empty, nor a
// table text, nor one of the data texts.
QStringList textsNotFromTheTable(const QWidget* top, const QStringList& data = {});

}  // namespace lptest

// The text lookup of the alarm and log tests: every text id reads "#<id>",
// so a test states which id a text comes from. Installed for the whole
// program, before anything builds its texts.
#pragma once

#include <QString>

namespace qvtest {

// "#<id>", the text of an id under the tests' lookup.
inline QString textOf(int id) { return QStringLiteral("#%1").arg(id); }
// The same, empty for id 0 (no text).
inline QString textOrNone(int id) { return id ? textOf(id) : QString(); }

}  // namespace qvtest

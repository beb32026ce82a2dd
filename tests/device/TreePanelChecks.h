// What the pages' narrow tree panels (alarm linkage, record schedule, local
// playback: 205 or 210 pixels) must do with a long channel name: keep it in
// the panel, without a horizontal scroll bar, shortened in the middle, and
// tell it whole in its row's tool tip.
#pragma once

#include <QString>

class QTreeView;

namespace qvtest {

// Forty characters, wider than any of the panels in our font.
QString fortyCharacterName();
// The tree shows the row named name within its width and gives the whole
// name as the row's tool tip (GoogleTest expectations).
void expectNameKeptInPanel(QTreeView& tree, const QString& name);

}  // namespace qvtest

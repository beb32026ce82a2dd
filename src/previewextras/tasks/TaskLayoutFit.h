// The layout a tour task takes after a group was dropped into it: the first
// built-in layout with at least as many windows as channels were placed.
#pragma once

#include <QList>

namespace qvTaskLayout {

// The window counts of layouts 0 to 16 (the 128-window layout 17 has none).
const QList<int>& windowCounts();
// The first layout whose window count is at least count; 17 when none is.
int fittingLayout(int count);

}  // namespace qvTaskLayout

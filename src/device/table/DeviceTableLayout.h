// The device table's column rules: the widths its columns take when the page
// is resized, and which header clicks sort.
#pragma once

#include <QVector>

// Widths of the sections for a table view of this width: 20, 30 and 100 for
// the check box, the number and the name, the rest of (width - 150) shared
// equally (integer division) among the other sections.
QVector<int> deviceTableColumnWidths(int viewWidth, int sections);

// Columns 2 to 6 (name, address, type, protocol, status) sort; a click on
// any other header puts the previous sort back.
bool isSortableDeviceColumn(int column);

// The look the record manager page's tables share: no row header, mouse
// tracking, no focus, single whole-row selection, alternating rows, no grid,
// the check-box header with its last section stretched, texts too wide for
// their cell shortened in the middle and shown whole in their tool tip; and
// their column widths: 20, 40, 150, 150, then the rest of the width shared
// evenly.
#pragma once

class QHeaderView;
class QTableView;

void lookOfRecordTable(QTableView* table, QHeaderView* header);
// fittedColumn (2, the record path's, or -1 for none) takes its content's
// width, at least 150, as far as the further columns keep room for theirs.
void fitRecordTableColumns(QTableView* table, int fittedColumn = -1);

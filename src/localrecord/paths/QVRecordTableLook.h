// The look the record manager page's tables share: no row header, mouse
// tracking, no focus, single whole-row selection, alternating rows, no grid,
// the check-box header with its last section stretched; and their column
// widths: 20, 40, 150, 150, then the rest of the width shared evenly.
#pragma once

class QHeaderView;
class QTableView;

void lookOfRecordTable(QTableView* table, QHeaderView* header);
void fitRecordTableColumns(QTableView* table);

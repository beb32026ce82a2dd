/*
 * Constructs and destroys the table, adding no behaviour to QTableView.
 */
#include "alarm/area/alarm_tableview.h"

alarm_tableview::alarm_tableview(QWidget* parent) : QTableView(parent) {}

alarm_tableview::~alarm_tableview() = default;

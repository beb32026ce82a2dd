/*
 * Builds a plain QScrollArea and adds no behaviour of its own.
 */
#include "app/shell/QvScrollArea.h"

QvScrollArea::QvScrollArea(QWidget* parent) : QScrollArea(parent) {}

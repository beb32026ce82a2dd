/*
 * Builds a plain QScrollArea, handing the parent on to it.
 */
#include "app/QvScrollArea.h"

QvScrollArea::QvScrollArea(QWidget* parent) : QScrollArea(parent) {}

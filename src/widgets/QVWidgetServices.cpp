#include "widgets/QVWidgetServices.h"

#include "widgets/QVStyleSheet.h"

QVStyleSheet* makeStyleSheetService(QObject* parent) { return new QVStyleSheet(parent); }

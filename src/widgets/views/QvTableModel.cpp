#include "widgets/views/QvTableModel.h"

QvTableModel::QvTableModel(QObject* parent) : QAbstractTableModel(parent) {}

/*
 * Passes the parent to QObject and fixes the row type.
 */
#include "device/search/QVModel_Base.h"

QVModel_Base::QVModel_Base(int type, QVModel_Base* parent) : QObject(parent), m_type(type) {}

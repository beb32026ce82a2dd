/*
 * Sets no QObject parent, so no parent deletes the pair.
 */
#include "device/search/QVTextPair.h"

QVTextPair::QVTextPair(const QString& first, const QString& second) : m_first(first), m_second(second) {}

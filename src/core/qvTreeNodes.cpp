/*
 * Constructors that replace the base node's item type 1 with 2 or 3.
 */
#include "core/qvTreeNodes.h"

qvItemData::qvItemData(QObject* parent) : QObject(parent) {}

qvGroupData::qvGroupData(QObject* parent) : qvItemData(parent) { m_itemType = 2; }

qvChannelData::qvChannelData(QObject* parent) : qvItemData(parent) { m_itemType = 3; }

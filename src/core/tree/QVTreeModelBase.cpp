#include "core/tree/QVTreeModelBase.h"

#include "core/CoreLog.h"

void QVTreeModelBase::addGroupChannels(const QList<qvChannelData*>& channels, QObject* /*receiver*/) {
  qCWarning(lcTree) << "this tree model has no group channel table;" << channels.size() << "channels not stored";
}

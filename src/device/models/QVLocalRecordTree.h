// The group tree's local-record marks for the record schedule page
// (QVLocalRecordTreeApi), over the registry's group tree model.
#pragma once

#include "core/services/QVServiceApis.h"

class qvTreeModel;

class QVLocalRecordTree : public QVLocalRecordTreeApi {
 public:
  void showStrategy(quint64 strategyId) override;
  void releaseStrategy(quint64 strategyId) override;
  void applyStrategy(QList<quint64>& leaving, QMap<quint64, qvChannelData*>& holding) override;
  void followRights() override;
  qvChannelData* channel(quint64 channelId) const override;
  QList<qvChannelData*> channels() const override;

 private:
  static qvTreeModel* tree();
};

// The group tree's rights check marks for the account dialog of the users'
// pages (QVChannelRightTreeApi), over the registry's group tree model.
#pragma once

#include "core/services/QVServiceApis.h"

class qvTreeModel;

class QVChannelRightTree : public QVChannelRightTreeApi {
 public:
  void setItemDisable(bool disable) override;
  void allChannelCheck() override;
  QList<quint64> channelIds() const override;
  bool setChannelMark(quint64 channelId, int state) override;
  int channelMark(quint64 channelId) const override;

 private:
  static qvTreeModel* tree();
};

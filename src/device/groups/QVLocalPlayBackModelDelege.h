// The delegate of the local playback page's channel tree: the local-playback
// check box (role 366) on channel rows, and the row's picture from the
// local-record icon role (367) where the model gives one.
#pragma once

#include "device/groups/QVPlayBackModelDelege.h"

class QVLocalPlayBackModelDelege : public QVPlayBackModelDelege {
  Q_OBJECT

 public:
  explicit QVLocalPlayBackModelDelege(QObject* parent = nullptr);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The channel edit dialog body: the channel's name and its icon kind (the
// fixed camera, Reserve2 0, or the dome camera, 1). Save refuses an empty
// name or one another channel has (exact text, no trimming), then writes
// the channel through the group tree model. A failed write puts the former
// name and icon kind back into the channel and says so; the dialog ends
// with result 1 after every save attempt.
#pragma once

#include <QString>

#include "widgets/Widget_DialogBase.h"

class qvChannelData;
namespace Ui {
class widget_channel_modify;
}

class widget_channel_modify : public Widget_DialogBase {
  Q_OBJECT

 public:
  widget_channel_modify(qvChannelData* channel, QWidget* parent = nullptr);
  ~widget_channel_modify() override;

 private slots:
  void OnSave();

 private:
  void showFieldTip(const QString& text);
  bool nameTaken(const QString& name) const;

  Ui::widget_channel_modify* ui;
  qvChannelData* m_pChannel;
};

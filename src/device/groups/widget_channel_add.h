// The add-channels dialog body: on the left the devices with their
// channels, each with a tick box (at most as many ticked as there are
// playback windows); on the right the groups with their channels. "Add"
// puts the ticked channels into the group chosen on the right; groups and
// channels can be moved on the right by drag and drop.
#pragma once

#include "widgets/Widget_DialogBase.h"

class qvTreeModelProxy;
class qvaddChannelTreeView;
class QvTreeView;
namespace Ui {
class widget_channel_add;
}

class widget_channel_add : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit widget_channel_add(QWidget* parent = nullptr);
  ~widget_channel_add() override;

  QvTreeView* sourceTree() const;
  qvaddChannelTreeView* destTree() const;
  qvTreeModelProxy* sourceProxy() const { return m_pSourceProxy; }
  qvTreeModelProxy* destProxy() const { return m_pDestProxy; }

 signals:
  void StartWaitForDialgRequest(int x, int y);
  void StopWaitForDialgRequest();

 protected:
  // The new channels' rows are written (event 1032): those that got one
  // go into the tree.
  void customEvent(QEvent* event) override;

 private:
  void initSourceTree();
  void initDestTree();

  Ui::widget_channel_add* ui;
  qvTreeModelProxy* m_pSourceProxy = nullptr;
  qvTreeModelProxy* m_pDestProxy = nullptr;
};

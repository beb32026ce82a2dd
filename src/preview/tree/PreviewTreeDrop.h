// How a drop site of the live view reads a "grouptree-drag" drop: only a
// drag started inside this program (its own carrier behind the data) is
// taken; another program offering the same format name is refused. In
// account mode the drop names a node of the group tree model, which is
// resolved through a persistent index and checked against the record (item
// type and ID), so a node deleted during the drag resolves to nothing; in
// device-login mode the drop's text is the channel number.
#pragma once

class QMimeData;
class qvItemData;

class PreviewTreeDrop {
 public:
  PreviewTreeDrop() = delete;

  // Whether a drag enter or move with this data may be accepted (move
  // action): a drag of this program in the format.
  static bool accepts(const QMimeData* data);
  // Account mode: the item type of the dropped node (3 channel, 2 group,
  // 1 top group), or 4 when the drop names no live node; node receives it.
  static int node(const QMimeData* data, qvItemData** node);
  // Device-login mode: the channel number of the drop, 0 to channelNum - 1,
  // or -1 (foreign drag, no number, out of range).
  static int channel(const QMimeData* data, int channelNum);
};

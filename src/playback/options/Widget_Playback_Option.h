// The floating search options: main or sub stream, one labelled box per
// record type under a tristate box that checks or clears them all, the span
// of the day and the synchronous-playback switch. Five record types are
// kept hidden and checked; only the check-all box changes them.
#pragma once

#include <QList>

#include "playback/options/Widget_Playback_SearchConfig.h"

class Widget_Playback_CheckBox;

namespace Ui {
class Widget_Playback_Option;
}

class Widget_Playback_Option : public Widget_Playback_SearchConfig {
  Q_OBJECT

 public:
  explicit Widget_Playback_Option(QWidget* parent = nullptr);
  ~Widget_Playback_Option() override;

  void InitWindows() override;
  void CreateConnection() override;
  void updateStreamRadio() override;
  void setRemotePlayWay(bool on) override;
  // 0xFFFFFFFF while the check-all box is fully checked, else 0, with the
  // bit of every other checked box, shown or hidden.
  quint64 getRecordType(bool) override;
  QString getEndTime() override;
  QString getStartTime() override;
  QString getStreamType() override;

 public slots:
  // Checks or clears every record-type box, hidden ones too.
  void CheckAll(bool on);
  // The check-all box follows the shown boxes: all, some or none checked.
  void UpdateCheckBox(bool);

 private:
  struct TypeBox {
    Widget_Playback_CheckBox* box;
    quint64 mask;
    QColor swatch;
    bool shown;
  };
  // The twelve record-type boxes under the check-all box.
  QList<TypeBox> typeBoxes() const;

  Ui::Widget_Playback_Option* ui;
  QList<Widget_Playback_CheckBox*> m_countedBoxes;
};

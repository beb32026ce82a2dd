// The search options of device-login mode for one device family: stream and
// record type as two combo boxes, the span of the day and the
// synchronous-playback switch. The record types offered are fitted to the
// logged-in device.
#pragma once

#include "playback/options/RecordTypeChoices.h"
#include "playback/options/Widget_Playback_SearchConfig.h"

class DeviceIteminfo;
class QVDevParamWrap;

namespace Ui {
class Widget_Playback_Optionl;
}

class Widget_Playback_Optionl : public Widget_Playback_SearchConfig {
  Q_OBJECT

 public:
  explicit Widget_Playback_Optionl(QWidget* parent = nullptr);
  ~Widget_Playback_Optionl() override;

  void InitWindows() override;
  void CreateConnection() override;
  // Adds the sub stream ("HD"/"SD" for the devices that name them so) once
  // the settings allow it; only while one stream is offered.
  void updateStreamRadio() override;
  void setRemotePlayWay(bool on) override;
  // The mask of the chosen item's value.
  quint64 getRecordType(bool) override;
  QString getEndTime() override;
  QString getStartTime() override;
  QString getStreamType() override;

  // What the record-type list of a device depends on (no device: null).
  static RecordTypeChoices::Device deviceFacts(const DeviceIteminfo* device);

 private:
  Ui::Widget_Playback_Optionl* ui;
  QVDevParamWrap* m_devParamWrap = nullptr;  // of the logged-in device; not owned
};

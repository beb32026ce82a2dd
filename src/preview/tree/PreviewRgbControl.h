// What the video control bar does with its colour panel: fills it with the
// colour values of the chosen cell's channel and answers its two requests.
// The values are read through PreviewRgbReader, so the interface thread
// never waits for the device: the panel's rows are disabled until the
// answer comes and are then filled with it (zeros when the device did not
// answer). A later fill for another cell drops the earlier read, whose
// answer is never shown.
#pragma once

#include <QObject>

#include "preview/tree/PreviewRgbReader.h"

class PreviewRgbPanel;
class devBase;

class PreviewRgbControl : public QObject {
  Q_OBJECT

 public:
  // The panel's signals are connected to the two slots below.
  explicit PreviewRgbControl(PreviewRgbPanel* panel, QObject* parent = nullptr);

  // Asks for the channel's values; without a device object the panel shows
  // zeros at once.
  void fill(devBase* device, int channel);
  bool isReading() const { return m_reader.isReading(); }

 public slots:
  // A slider moved: the values are read from the panel; what applying them
  // should send to the device is not settled, so nothing is sent.
  void doRgbRefresh();
  // The default button: the device's current values are read again.
  void doRgbResetDefault();

 signals:
  // The panel was filled with the answer for the channel.
  void filled(int channel, bool ok);

 private:
  void show(int channel, const PreviewRgbValues& values, bool ok);
  void setRowsEnabled(bool enabled);

  PreviewRgbPanel* m_pPanel;
  PreviewRgbReader m_reader;
  devBase* m_pDevice = nullptr;
  int m_channel = -1;
};

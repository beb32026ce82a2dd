/*
 * Connects the colour panel with the reader. A fill starts a query and locks the rows; the
 * reader's answer arrives in show, which writes the values, unlocks the rows and emits filled.
 * When no query can be started, fill calls show itself, so both paths end alike.
 */
#include "preview/tree/PreviewRgbControl.h"

#include <QDebug>
#include <QSlider>
#include <QSpinBox>

#include "preview/tree/PreviewRgbPanel.h"

PreviewRgbControl::PreviewRgbControl(PreviewRgbPanel* panel, QObject* parent) : QObject(parent), m_pPanel(panel) {
  connect(m_pPanel, &PreviewRgbPanel::refreshRgbRequest, this, &PreviewRgbControl::doRgbRefresh);
  connect(m_pPanel, &PreviewRgbPanel::resetRgbRequest, this, &PreviewRgbControl::doRgbResetDefault);
  connect(&m_reader, &PreviewRgbReader::rgbRead, this, &PreviewRgbControl::show);
}

void PreviewRgbControl::fill(devBase* device, int channel) {
  // Remembered even if the read fails, because the default button repeats the last fill with them.
  m_pDevice = device;
  m_channel = channel;
  if (!m_reader.read(device, channel)) {
    show(channel, PreviewRgbValues(), false);
    return;
  }
  // Only show enables the rows again, so each fill that gets here depends on the reader's answer
  // or on a later fill.
  setRowsEnabled(false);
}

void PreviewRgbControl::doRgbRefresh() {
  unsigned char colour = 0, brightness = 0, contrast = 0, saturation = 0, sharpness = 0;
  m_pPanel->getRgbValue(colour, brightness, contrast, saturation, sharpness);
  qDebug() << "colour values of channel" << m_channel << "not applied:" << colour << brightness << contrast
           << saturation << sharpness;
}

// Before the first fill this passes a null device and channel -1, which shows zeros.
void PreviewRgbControl::doRgbResetDefault() { fill(m_pDevice, m_channel); }

void PreviewRgbControl::show(int channel, const PreviewRgbValues& values, bool ok) {
  qDebug() << "vColor" << values.colour << "vBrigthtness" << values.brightness << "vContrast" << values.contrast
           << "vSaturation" << values.saturation << "vSharpness" << values.sharpness;
  m_pPanel->setRgbValue(values.colour, values.brightness, values.contrast, values.saturation, values.sharpness,
                        values.colourMode);
  setRowsEnabled(true);
  emit filled(channel, ok);
}

void PreviewRgbControl::setRowsEnabled(bool enabled) {
  for (QSlider* slider : m_pPanel->sliders()) slider->setEnabled(enabled);
  for (QSpinBox* box : m_pPanel->spinBoxes()) box->setEnabled(enabled);
}

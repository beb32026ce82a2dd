// The bar of a small live view: snapshot, manual record and digital zoom
// buttons. The snapshot and record buttons follow the operator's rights on
// the view's channel, checked again on every click.
#pragma once

#include <QFrame>

class QVPreviewVideoForEmap;
class SSToolButton;

class QVVideoControlBar : public QFrame {
  Q_OBJECT

 public:
  QVVideoControlBar(QVPreviewVideoForEmap* view, QWidget* parent);

  void updateButtonStatus();
  SSToolButton* captureButton() const { return m_captureBtn; }
  SSToolButton* recordButton() const { return m_recordBtn; }
  SSToolButton* zoomButton() const { return m_zoomBtn; }

 public slots:
  void doStartCapture();
  void doStartOrStopRecord();
  void doSwitchMagnifierMode();

 private:
  void skinRecordButton();

  QVPreviewVideoForEmap* m_view;
  SSToolButton* m_captureBtn;
  SSToolButton* m_recordBtn;
  SSToolButton* m_zoomBtn;
};

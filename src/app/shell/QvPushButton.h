// A flat push button painted from one skin picture that holds its looks side
// by side: normal, mouse-over and pressed. A small state machine switches
// the opacity of the three frames on enter, leave, press and release.
#pragma once

#include <QPushButton>
#include <QSize>
#include <QString>
#include <QVariant>

class QStateMachine;

class QvPushButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(qreal o1 MEMBER m_o1)
  Q_PROPERTY(qreal o2 MEMBER m_o2)
  Q_PROPERTY(qreal o3 MEMBER m_o3)

 public:
  explicit QvPushButton(QWidget* parent = nullptr);
  QvPushButton(const QString& picture, const QSize& size, QWidget* parent = nullptr);

  // Picture strip with frames of the size; the tooltip only when not empty.
  void setResName(const QString& picture, const QSize& size, const QString& toolTip);
  // Picture strip of frames equal parts of its width.
  void setResName(const QString& picture, int frames);

  QString resName() const { return m_picture; }
  QSize frameSize() const { return m_frameSize; }
  qreal o1() const { return m_o1; }
  qreal o2() const { return m_o2; }
  qreal o3() const { return m_o3; }

 public slots:
  void onAnimationChanged(const QVariant& value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void initStates();

  qreal m_o1 = 1.0;
  qreal m_o2 = 0.0;
  qreal m_o3 = 0.0;
  QString m_picture;
  QSize m_frameSize;
  QStateMachine* m_machine = nullptr;
};

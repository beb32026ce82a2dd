// The main window's face page (page 5, "Face_ID"): the tiles of the
// face-capable devices and, after a double click on one, that device's
// face page, reached by an 800 ms slide (and left by one when the face
// page's Return is used). At most one face page exists, always the current
// device's; it is dropped when its device is deleted, and replaced when
// another device is opened.
#pragma once

#include <QFrame>
#include <QPointer>

class DeviceIteminfo;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QStackedWidget;
class QVFaceDevWidget;
class QVFaceID;

class QVFaceIDEx : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kSlideMs = 800;

  explicit QVFaceIDEx(QWidget* parent = nullptr);
  ~QVFaceIDEx() override;

  void OnSwitchPage(QWidget* from, QWidget* to, int direction);

  QStackedWidget* stack() const { return m_pStackedWidget; }
  QWidget* devPage() const { return m_pDevPage; }
  QVFaceDevWidget* tileArea() const { return m_pFaceDevWidget; }
  QVFaceID* facePage() const { return m_pFacePage; }
  DeviceIteminfo* currentDevice() const { return m_pCurDev; }
  QParallelAnimationGroup* slide() const { return m_pGroup; }

 public slots:
  void openFaceID(quint64 id);
  void goBackMainRsp();
  void delDevForFaceIDRsp(quint64 id);
  void OnDevConnectStatusChange(quint64 id);

 private:
  void dropFacePage();

  QStackedWidget* m_pStackedWidget = nullptr;
  QWidget* m_pDevPage = nullptr;
  QLabel* m_pLabFaceDevTitle = nullptr;
  QVFaceDevWidget* m_pFaceDevWidget = nullptr;
  QPointer<DeviceIteminfo> m_pCurDev;
  QVFaceID* m_pFacePage = nullptr;
  QPropertyAnimation* m_pOut = nullptr;
  QPropertyAnimation* m_pIn = nullptr;
  QParallelAnimationGroup* m_pGroup = nullptr;
};

// The face group chooser: the device's face groups by name, in the order of
// their ids, as the device reported them; the button ends the frame with 1
// and getGrpId() gives the chosen group. A device without face groups
// offers nothing to choose: the button stays disabled, so no person is
// added to a group the device does not have.
#pragma once

#include "widgets/Widget_DialogBase.h"

class DeviceIteminfo;
class QComboBox;
class QPushButton;

class AddFaceToGrpWidget : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit AddFaceToGrpWidget(DeviceIteminfo* dev, QWidget* parent = nullptr);

  qint64 getGrpId() const { return m_nGrpId; }
  QComboBox* groups() const { return m_ComGrp; }
  QPushButton* addButton() const { return m_BtnAdd; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void choose();

  DeviceIteminfo* m_pDev = nullptr;
  qint64 m_nGrpId = -1;
  QComboBox* m_ComGrp = nullptr;
  QPushButton* m_BtnAdd = nullptr;
};

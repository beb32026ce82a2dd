// The yes/cancel question of the whole application (closing, logging out,
// deleting devices, groups, views, accounts ...): a dialog body of a fixed
// 330 by 120 that ends its frame with 0 for Yes (or Return/Enter) and -1 for
// Cancel, optionally with a check box the caller reads afterwards.
#pragma once

#include <QString>

#include "widgets/Widget_DialogBase.h"

namespace Ui {
class Widget_ConfirmBox;
}

class Widget_ConfirmBox : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_ConfirmBox(const QString& message, QWidget* parent = nullptr, bool showCheckBox = false,
                             const QString& checkBoxText = QString());
  ~Widget_ConfirmBox() override;

  bool isChecked() const;
  // A box with Yes only.
  void hideCancelBtn();
  void InitText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  void yesRequest();
  void cancelRequest();

 private:
  Ui::Widget_ConfirmBox* m_pUi;
};

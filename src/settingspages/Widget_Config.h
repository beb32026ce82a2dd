// The settings page ("System_Config"): the general tab and the file tab above
// a bar with Default and Save. In device-login mode only the file tab is
// shown. Editing a control writes nothing; Save writes every value of both
// tabs to the settings store in one pass (and the auto-login flag to the
// current account), Default puts default values into the controls of the
// tab shown.
#pragma once

#include <QFrame>

class Widget_Config_File;
class Widget_Config_General;
namespace Ui {
class Widget_Config;
}

class Widget_Config : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_Config(QWidget* parent = nullptr);
  ~Widget_Config() override;

  Widget_Config_File* filePage() const { return m_pFile; }
  Widget_Config_General* generalPage() const { return m_pGeneral; }
  Ui::Widget_Config* form() const { return ui; }

 public slots:
  void SaveSet();
  void DefaultSet();

 private:
  void CreatConfigWidget();
  void InitText();

  Ui::Widget_Config* ui;
  Widget_Config_File* m_pFile = nullptr;
  Widget_Config_General* m_pGeneral = nullptr;
};

// The file tab of the settings page, its only tab in device-login mode:
// record and picture file types, the largest record file, the low-disk-space
// alarm, the folders for pictures and videos, the three alarm sounds with a
// button that plays each, and in device-login mode the interface language.
// It shows the stored values read when it is built; afterwards it writes
// nothing (in account mode it stores the PNG capture type once, when it is
// built). The settings page reads its getters on Save and calls setDefault
// on Default.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

template <class T>
class QVAppSettingItem;
class QLineEdit;
class QSound;
class QvFileComboBox;
namespace Ui {
class Widget_Config_File;
}

class Widget_Config_File : public QWidget {
  Q_OBJECT

 public:
  // The lowest low-disk-space alarm level Save takes, in MiB.
  static constexpr int kDiskFreeMinimum = 500;

  explicit Widget_Config_File(QWidget* parent = nullptr);
  ~Widget_Config_File() override;

  unsigned language(QString& code) const;
  QString videoPath() const;
  QString picturePath() const;
  // The page has no report folder.
  QString reportPath() const { return QString(); }
  // Item data of the current entry; 0 when the list has none.
  int RecordType() const;
  int RecordSize() const;
  int CaptureType() const;
  // The field as a decimal number; 0 when it is not one.
  int diskFreeAlarm() const;
  bool isSetDiskFreeAlarm() const;
  // The file each sound chooser shows.
  QString alarmInputSound() const;
  QString videoExceptionSound() const;
  QString motionDetectionSound() const;
  // The row of the low-disk-space alarm is shown (account mode).
  bool isDiskFreeRowShown() const;

  // Points at the field with tooltip 317 and puts the lowest level into it.
  void setDiskFreeAlarmDefault();
  // Puts the default values and the stored folders into the controls;
  // writes nothing. The sound choosers keep their files.
  void setDefault();

  QLineEdit* diskFreeField() const;
  Ui::Widget_Config_File* form() const { return ui; }
  // The sound the page keeps after its first preview (null before).
  const QSound* keptSound() const { return m_sound.get(); }

 public slots:
  void doComboBoxTextChanged();
  void dotextEditedResponse(const QString& text);
  void StateChangeRes(int state);
  void playalarmsound();
  void playvideosound();
  void playmotionsound();
  void Languageboxtip(const QString& text);

 private:
  void InitWindows();
  void CreateConnection();
  void fillRecordTypes();
  void initSound(QvFileComboBox* chooser, const QString& title, const QVAppSettingItem<QString>& item);
  void resetFolders();
  void showFieldTip(const QString& text);
  void playSound(const QvFileComboBox* chooser);

  Ui::Widget_Config_File* ui;
  std::unique_ptr<QSound> m_sound;
};

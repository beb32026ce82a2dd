// The general tab of the settings page (account mode only): interface
// language, how long system logs are kept, the default live stream, the
// number of GPU decoders and the automatic behaviours. It shows the stored
// values read when it is built and writes nothing: the settings page reads
// its getters on Save and calls setDefault on Default.
#pragma once

#include <QString>
#include <QWidget>

class QVAppSettings;
namespace Ui {
class Widget_Config_General;
}

class Widget_Config_General : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_Config_General(QWidget* parent = nullptr);
  ~Widget_Config_General() override;

  // Bit of the chosen language (0 when the list is empty); its code into code.
  unsigned language(QString& code) const;
  int LogKTime() const;
  // 0 when the main-stream button is checked, else 1.
  int liveDefaultStream() const;
  int GpuNumSave() const;
  bool enableAutoOpensound() const;
  bool autologin() const;
  bool liveViewStatus() const;
  bool autoLiveStatus() const;
  bool autoSwitchStream() const;
  bool substream() const;

  void setAutologin(bool on);
  // Puts the default values into the controls; writes nothing.
  void setDefault();

  // The text of a language bit index (shared with the file tab).
  static QString InitLanguage(int bitIndex);

  Ui::Widget_Config_General* form() const { return ui; }

 public slots:
  void Languageboxtip(const QString& text);
  void LogKTimeboxtip(const QString& text);

 private:
  void init();
  void InitText();

  Ui::Widget_Config_General* ui;
  QVAppSettings* m_settings;
};

// The map object dialog: the name, the colour and, for a channel hot spot,
// the icon of one object. Every change is signalled at once so the map shows
// it while the dialog is open; the dialog itself changes neither the record
// nor the database. It ends with 0 for Yes and -1 for Cancel; the canvas
// then reads the name and the colour name ("red" ... "white") back.
#pragma once

#include <QString>

#include "widgets/Widget_DialogBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVEmapObject;

class Widget_emap_modify_object : public Widget_DialogBase {
  Q_OBJECT

 public:
  static constexpr int kColorCount = 7;

  Widget_emap_modify_object(QVEmapObject* object, QWidget* parent = nullptr);
  explicit Widget_emap_modify_object(QWidget* parent = nullptr);
  ~Widget_emap_modify_object() override;

  QString getObjectName() const;
  // The chosen entry's colour name; empty when none is chosen.
  QString getColorName() const;
  void setStyle() {}

  // The colour name of entry i ("red" ... "white").
  static QString colorName(int index);

  QLineEdit* nameEdit() const { return m_name; }
  QComboBox* colorList() const { return m_color; }
  QComboBox* pictureList() const { return m_picture; }
  QLabel* pictureLabel() const { return m_picLabel; }
  QListWidget* listWidget() const { return m_list; }
  QPushButton* yesButton() const { return m_yes; }
  QPushButton* cancelButton() const { return m_cancel; }

 signals:
  void textColorChange(const QString& text);
  void objectNameChange(const QString& name);
  void picTypeChange(int picType);

 public slots:
  void yes();
  void cancel();

 private:
  void build();
  void initCombox();
  void init(const QVEmapObject* object);
  void InitText();

  QLabel* m_nameLabel = nullptr;
  QLineEdit* m_name = nullptr;
  QLabel* m_linkLabel = nullptr;
  QListWidget* m_list = nullptr;
  QLabel* m_colorLabel = nullptr;
  QComboBox* m_color = nullptr;
  QLabel* m_picLabel = nullptr;
  QComboBox* m_picture = nullptr;
  QPushButton* m_yes = nullptr;
  QPushButton* m_cancel = nullptr;
};

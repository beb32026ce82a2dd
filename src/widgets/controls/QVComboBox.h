// An editable combo box whose drop-down list shows each entry as a small
// widget: its text and a remove button. Each entry carries a 64-bit key of
// the caller. A click on an entry chooses it; its remove button asks for
// confirmation, tells the owner which key goes (removeItemReq) and removes
// the entry. The entry texts live in the entry widgets, so the box shows
// the chosen text through its edit text.
#pragma once

#include <QComboBox>
#include <QString>

class QListWidget;
class QVComboBoxItem;

class QVComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit QVComboBox(QWidget* parent = nullptr);

  void insertItem(const QString& text, qint64 key);
  int getListWidgetCount() const;
  // The text of the first entry of the key; empty when none has it.
  QString itemTextAt(qint64 key) const;
  // The entry widget of a row, or null.
  QVComboBoxItem* entryAt(int row) const;
  // Unless index is -1 also puts the entry's text into the edit text.
  void setCurrentIndex(int index);
  void showPopup() override;
  void hidePopup() override;

 signals:
  // Before the entry leaves the list, so that itemTextAt still finds it.
  void removeItemReq(qint64 id);

 public slots:
  void SlotShowItem(qint64 data);
  void SlotRemoveItem(qint64 data);

 private:
  int rowOfKey(qint64 key) const;

  QListWidget* m_list;
};

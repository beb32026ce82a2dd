// One entry of the removable-entry combo box's list: the entry's text and a
// remove button. A click on the entry chooses it, a click on the button asks
// to remove it; both carry the entry's key.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class SSToolButton;

class QVComboBoxItem : public QWidget {
  Q_OBJECT

 public:
  QVComboBoxItem(const QString& text, qint64 key, QWidget* parent = nullptr);

  qint64 getItemData() const { return m_key; }
  QString getItemStr() const;
  SSToolButton* removeButton() const { return m_removeButton; }

 signals:
  void SignalRemoveItem(qint64 data);
  void SignalShowItem(qint64 data);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  qint64 m_key;
  QLabel* m_label;
  SSToolButton* m_removeButton;
};

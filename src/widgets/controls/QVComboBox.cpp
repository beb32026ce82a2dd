/*
 * Keeps the entries in a QListWidget that serves as both model and view of the combo box. Each row
 * is an empty list item carrying an entry widget, whose signals come back to the slots here with
 * the entry's key. The slots turn the key into a row, because rows shift when entries go.
 */
#include "widgets/controls/QVComboBox.h"

#include <QLineEdit>
#include <QListWidget>

#include "core/services/QVTextSource.h"
#include "widgets/controls/QVComboBoxItem.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {
constexpr int kRemoveQuestionText = 21;
constexpr int kRemoveTitleText = 108;
}  // namespace

QVComboBox::QVComboBox(QWidget* parent) : QComboBox(parent), m_list(new QListWidget(this)) {
  setEditable(true);
  // Entries come only from insertItem: Return never adds the typed text.
  setInsertPolicy(QComboBox::NoInsert);
  // Sharing the list's own model makes list rows and combo indexes the same. It is set before the
  // view, since a QListWidget does not accept another model.
  setModel(m_list->model());
  setView(m_list);
}

void QVComboBox::insertItem(const QString& text, qint64 key) {
  auto* entry = new QVComboBoxItem(text, key, this);
  connect(entry, &QVComboBoxItem::SignalRemoveItem, this, &QVComboBox::SlotRemoveItem);
  connect(entry, &QVComboBoxItem::SignalShowItem, this, &QVComboBox::SlotShowItem);
  auto* item = new QListWidgetItem(m_list);
  // The item has no content of its own, so the row takes its size from the entry widget.
  item->setSizeHint(entry->sizeHint());
  m_list->setItemWidget(item, entry);
}

int QVComboBox::getListWidgetCount() const { return m_list->count(); }

QVComboBoxItem* QVComboBox::entryAt(int row) const {
  // A row out of range gives null, so the -1 of a failed rowOfKey can be passed straight in.
  QListWidgetItem* item = m_list->item(row);
  return item ? qobject_cast<QVComboBoxItem*>(m_list->itemWidget(item)) : nullptr;
}

int QVComboBox::rowOfKey(qint64 key) const {
  // The first match wins, so keys need to be distinct: with keys 5, 7, 5 a lookup of 5 gives row
  // 0.
  for (int row = 0; row < m_list->count(); ++row) {
    const QVComboBoxItem* entry = entryAt(row);
    if (entry && entry->getItemData() == key) return row;
  }
  return -1;
}

QString QVComboBox::itemTextAt(qint64 key) const {
  const QVComboBoxItem* entry = entryAt(rowOfKey(key));
  return entry ? entry->getItemStr() : QString();
}

void QVComboBox::setCurrentIndex(int index) {
  // The base call comes first because it writes the empty item text into the edit field; the
  // entry's text must follow it.
  QComboBox::setCurrentIndex(index);
  if (index == -1) return;
  const QVComboBoxItem* entry = entryAt(index);
  setEditText(entry ? entry->getItemStr() : QString());
  hidePopup();
}

void QVComboBox::showPopup() {
  QComboBox::showPopup();
  m_list->scrollToTop();
  m_list->setCurrentRow(currentIndex());
}

void QVComboBox::hidePopup() {
  m_list->scrollToTop();
  QComboBox::hidePopup();
}

void QVComboBox::SlotShowItem(qint64 data) {
  int row = rowOfKey(data);
  // An unknown key falls back to the first entry.
  if (row < 0) row = 0;
  m_list->setCurrentRow(row);
  QComboBox::setCurrentIndex(row);
  const QVComboBoxItem* entry = entryAt(row);
  setEditText(entry ? entry->getItemStr() : QString());
  hidePopup();
}

void QVComboBox::SlotRemoveItem(qint64 data) {
  hidePopup();
  auto* box = new Widget_ConfirmBox(coreText(kRemoveQuestionText));
  Dialog_Base frame(box, coreText(kRemoveTitleText));
  // Only the result 0 goes on to the removal.
  if (frame.exec() != 0) return;
  const int row = rowOfKey(data);
  if (row < 0) return;
  emit removeItemReq(data);
  // The owner may have removed entries meanwhile: look the row up again.
  const int now = rowOfKey(data);
  if (now < 0) return;
  QListWidgetItem* item = m_list->item(now);
  QWidget* entry = m_list->itemWidget(item);
  m_list->removeItemWidget(item);
  delete m_list->takeItem(now);
  // This slot may be running inside a signal of that very entry, so its deletion waits for the
  // event loop.
  if (entry) entry->deleteLater();
}

// The program's own drag data: a QMimeData that holds a value of T beside
// its formats. Only a drag started inside this program carries one; a drop
// from another program arrives as Qt's own mime data, so a drop site that
// finds no MimeData<T> behind a drop knows it is not one of its own drags.
#pragma once

#include <QMimeData>
#include <utility>

template <class T>
class MimeData : public QMimeData {
 public:
  explicit MimeData(T value) : m_value(std::move(value)) {}

  const T& value() const { return m_value; }

  // The MimeData<T> behind a drop's data, or null.
  static const MimeData<T>* from(const QMimeData* mime) { return dynamic_cast<const MimeData<T>*>(mime); }

 private:
  T m_value;
};

// One e-map: a map picture with the view the map canvas saved for it, one
// field per column of TEmap. A plain value with a QObject base, so that the
// e-map model can own its maps as children; copies take every field and
// no parent.
#pragma once

#include <QObject>
#include <QString>

class QVEmap : public QObject {
  Q_OBJECT

 public:
  explicit QVEmap(QObject* parent = nullptr);
  QVEmap(const QString& name, const QString& path, QObject* parent = nullptr);
  QVEmap(const QVEmap& other);
  QVEmap& operator=(const QVEmap& other);
  ~QVEmap() override;

  quint64 ID = 0;  // the row id, set by the database on insert
  QString Name;
  QString Path;  // the map picture in the e-map folder
  double ZoomRate = 0;
  // The saved view window, in map units.
  double CoordinateX = 0;
  double CoordinateY = 0;
  double Width = 0;
  double Height = 0;
};

/*
 * Builds and copies the map record field by field, since QObject itself cannot be copied; a field
 * added to the class must be added to operator= too.
 */
#include "emap/data/QVEmap.h"

QVEmap::QVEmap(QObject* parent) : QObject(parent) {}

QVEmap::QVEmap(const QString& name, const QString& path, QObject* parent)
    : QObject(parent), Name(name), Path(path) {}

QVEmap::QVEmap(const QVEmap& other) : QObject(nullptr) { *this = other; }

QVEmap& QVEmap::operator=(const QVEmap& other) {
  ID = other.ID;
  Name = other.Name;
  Path = other.Path;
  ZoomRate = other.ZoomRate;
  CoordinateX = other.CoordinateX;
  CoordinateY = other.CoordinateY;
  Width = other.Width;
  Height = other.Height;
  return *this;
}

QVEmap::~QVEmap() = default;

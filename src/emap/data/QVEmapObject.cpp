/*
 * Copies the object record by hand because QObject forbids copying: the copy constructor starts
 * without a parent and leaves the fields to operator=, which must name each new field.
 */
#include "emap/data/QVEmapObject.h"

QVEmapObject::QVEmapObject(QObject* parent) : QObject(parent) {}

QVEmapObject::QVEmapObject(const QVEmapObject& other) : QObject(nullptr) { *this = other; }

QVEmapObject& QVEmapObject::operator=(const QVEmapObject& other) {
  ID = other.ID;
  CoordinateX = other.CoordinateX;
  CoordinateY = other.CoordinateY;
  Type = other.Type;
  EmapID = other.EmapID;
  ChannelID = other.ChannelID;
  LinkMapID = other.LinkMapID;
  Name = other.Name;
  ColorName = other.ColorName;
  picType = other.picType;
  return *this;
}

QVEmapObject::~QVEmapObject() = default;

/*
 * Copies view records field by field, since QObject itself cannot be copied. A copy keeps the
 * source's ID and so stands for the same stored row.
 */
#include "previewextras/views/QVView.h"

QVView::QVView(QObject* parent) : QObject(parent) {}

QVView::QVView(const QVView& other)
    : QObject(nullptr),
      ScreenIndex(other.ScreenIndex),
      ID(other.ID),
      Name(other.Name),
      ChMap(other.ChMap),
      Time(other.Time),
      CruisePlanID(other.CruisePlanID) {}

// The target keeps its own QObject parent.
QVView& QVView::operator=(const QVView& other) {
  ScreenIndex = other.ScreenIndex;
  ID = other.ID;
  Name = other.Name;
  ChMap = other.ChMap;
  Time = other.Time;
  CruisePlanID = other.CruisePlanID;
  return *this;
}

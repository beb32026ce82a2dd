// A saved view: a named split-screen layout with the channel placed in each
// occupied window. The same record is one task of a tour plan, then with the
// plan's id and the task's dwell time.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "previewextras/views/ViewChInfo.h"

class QVView : public QObject {
  Q_OBJECT

 public:
  explicit QVView(QObject* parent = nullptr);
  // Copies every field, the channel map included; a copy has no parent.
  QVView(const QVView& other);
  QVView& operator=(const QVView& other);

  int ScreenIndex = 0;  // layout index of the layout manager
  qint64 ID = 0;        // TView.ID, 0 until stored
  QString Name;
  // Window index (0-based, in the view's layout) -> channel of that window.
  QMap<qint64, ViewChInfo> ChMap;
  int Time = 0;             // dwell in seconds as a tour task
  qint64 CruisePlanID = -1;  // -1: a plain saved view
};

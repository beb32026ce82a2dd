// One entry of a device's own log as the device sent it, before any text is
// made of it: its main type code, operation code and time, the channel of
// an alarm or intelligent entry and what an intelligent entry (main type 7)
// says. Missing numbers read as 0 and missing texts as empty, as the device
// left them out.
#pragma once

#include <QString>
#include <QtGlobal>

struct QVDeviceLogEntry {
  // Which query brought it: the JSON query, or the log page of older
  // devices (whose entries carry their time as text and no intelligent
  // details).
  enum class Form { JsonQuery, LogPage };

  Form form = Form::JsonQuery;
  qint64 mainType = 0;
  qint64 operation = 0;
  // "yyyy-MM-dd hh:mm:ss"; an intelligent entry of the JSON query:
  // "[yyyy-MM-dd] hh:mm:ss-hh:mm:ss", its date and span.
  QString time;
  // "ChnID" of an alarm (main type 2) or intelligent (7) entry; -1 for others.
  qint64 channel = -1;
  // Of an intelligent entry.
  qint64 intelligentType = 0;
  qint64 stranger = 0;        // "bStranger"
  QString faceName;           // "FaceName"
  QString groupName;          // "GroupName"
  bool hasGroupName = false;
  qint64 behaviourType = 0;   // "type" of IntelligentType 1
};

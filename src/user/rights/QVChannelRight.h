// One account's eight rights on one group channel (a TChannelRight row), in
// the fixed order LiveView, PTZControl, Capture, Record, Playback,
// DownloadRecord, RemoteRecord, LocalPlayBack.
#pragma once

#include <QMap>
#include <QObject>

class QVChannelRight : public QObject {
  Q_OBJECT

 public:
  explicit QVChannelRight(QObject* parent = nullptr);
  // The copy keeps the other's parent.
  QVChannelRight(const QVChannelRight& other);
  QVChannelRight(const QVChannelRight& other, QObject* parent);

  // Both set the IDs and every right.
  void initSuperRight(qint64 userID, qint64 groupChannelID);
  void initDefaultRight(qint64 userID, qint64 groupChannelID);

  static constexpr int kRightCount = 8;
  // Right i (0 to 7) in the fixed order; false outside it.
  bool right(int i) const;
  void setRight(int i, bool on);

  qint64 UserID = -1;
  qint64 GroupChannelID = -1;
  bool LiveView = false;
  bool PTZControl = false;
  bool Capture = false;
  bool Record = false;
  bool Playback = false;
  bool DownloadRecord = false;
  bool RemoteRecord = false;  // the local record schedule right
  bool LocalPlayBack = false;
};

// A set of rights by GroupChannelID.
using QVChannelRights = QMap<quint64, QVChannelRight*>;

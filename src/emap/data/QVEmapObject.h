// One object on an e-map, one field per column of TEmapObject: a channel hot
// spot (Type 0, a group channel placed on the map) or a hot region (Type 1,
// a link to another map). A plain value with a QObject base; copies take
// every field and no parent.
#pragma once

#include <QObject>
#include <QString>

class QVEmapObject : public QObject {
  Q_OBJECT

 public:
  enum Kind : quint8 { HotSpot = 0, HotRegion = 1 };
  // ChannelID and LinkMapID of a new object: none.
  static constexpr quint64 kNoId = ~quint64(0);

  explicit QVEmapObject(QObject* parent = nullptr);
  QVEmapObject(const QVEmapObject& other);
  QVEmapObject& operator=(const QVEmapObject& other);
  ~QVEmapObject() override;

  bool isHotSpot() const { return Type == HotSpot; }

  quint64 ID = 0;  // the row id, set by the database on insert
  // The position on the map, in map units.
  double CoordinateX = 0;
  double CoordinateY = 0;
  quint8 Type = HotSpot;
  quint64 EmapID = 0;  // the map the object lies on
  quint64 ChannelID = kNoId;  // hot spot: the TGroupChannel ID
  quint64 LinkMapID = kNoId;  // hot region: the map it opens
  QString Name;
  QString ColorName = QStringLiteral("Black");
  quint8 picType = 0;  // hot spot: which hot spot icon, 0 or 1
};

// The notice service as the tests see it: records the text and the type of
// every notice (and runs the hook on the text when one is set), and the
// paths of written files it is asked to link to, also among the texts unless
// filesAsTexts is off. A QObject, so that the registry also hands it out as
// the service's object.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/services/QVServiceApis.h"

namespace qvtest {

class NoticeRecorder : public QObject, public QVNoticeApi {
 public:
  using QObject::QObject;
  void notify(QVNoticeType type, const QString& text) override;
  void notifyFile(QVSavedFile kind, const QString& path, bool ok) override;
  void supportFaceAlarmResp() override { ++faceAlarmOffers; }

  QStringList texts;
  // Beside texts, one for each: how the operator was told.
  QList<QVNoticeType> types;
  QStringList files;
  bool filesAsTexts = true;
  int faceAlarmOffers = 0;
  std::function<void(const QString& text)> onNotice;
};

}  // namespace qvtest

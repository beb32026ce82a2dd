// The notice service as the tests see it: records the text of every notice
// (and runs the hook on it when one is set), and the paths of written files
// it is asked to link to, also among the texts unless filesAsTexts is off. A QObject, so that the
// registry also hands it out as the service's object.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/services/QVServiceApis.h"

namespace qvtest {

class NoticeRecorder : public QObject, public QVNoticeApi {
 public:
  using QObject::QObject;
  void notify(QVNoticeType, const QString& text) override;
  void notifyFile(QVSavedFile kind, const QString& path, bool ok) override;
  void supportFaceAlarmResp() override { ++faceAlarmOffers; }

  QStringList texts;
  QStringList files;
  bool filesAsTexts = true;
  int faceAlarmOffers = 0;
  std::function<void(const QString& text)> onNotice;
};

}  // namespace qvtest

#include "preview/cell/PreviewTalkRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int kTalkSampleRate = 8000;
}

PreviewTalkRequest PreviewTalkRequest::make(int mode, const QString& name, int channelNo) {
  PreviewTalkRequest request;
  QJsonObject object;
  object.insert(QStringLiteral("talk mode"), name);
  switch (mode) {
    case 0:
    case 3:
      request.target = Target::Device;
      break;
    case 4:
      // The device takes the talk, but this mode still names the channel.
      request.target = Target::Device;
      object.insert(QStringLiteral("channel"), channelNo);
      break;
    case 1:
    case 2:
      request.target = Target::Channel;
      object.insert(QStringLiteral("channel"), channelNo);
      break;
    default:
      return request;
  }
  object.insert(QStringLiteral("sample rate"), kTalkSampleRate);
  request.json = QJsonDocument(object).toJson(QJsonDocument::Compact);
  return request;
}

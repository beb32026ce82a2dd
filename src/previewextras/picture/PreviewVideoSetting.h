// The picture settings dialog a live cell opens for its channel: beside a
// live picture of the channel's own sub stream, three pages that each edit
// one block of the channel through the device object: on-screen text and
// its positions (573, all channels' array), colour (508) and light and
// siren (715). Colour and light changes wait for the 300 ms send timer, so
// a slider drag leaves as at most one set per tick with the latest values;
// the on-screen text leaves at Apply. The frame's close button stays
// disabled while anything asked is unanswered; an answer that never comes
// ends as a failure after the answer deadline.
#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "previewextras/picture/PictureColourBlock.h"
#include "previewextras/picture/PictureLightBlock.h"
#include "previewextras/picture/PictureOsdRecord.h"
#include "previewextras/picture/PictureRequests.h"
#include "widgets/Widget_DialogBase.h"
#include "wrapper/qt/DevSessionHandle.h"

struct PreviewVideoSettingForm;
struct QVPlayPictureInfo;
class PreviewPicStream;
class QTimer;
class devBase;
class qvChannelData;

class PreviewVideoSetting : public Widget_DialogBase {
  Q_OBJECT

 public:
  static constexpr int kSendIntervalMs = 300;
  static constexpr int kRedrawIntervalMs = 500;
  static constexpr int kStalledMs = 401;
  static constexpr int kPictureGapMs = 200;
  static constexpr int kRelayStopMs = 300000;
  // Past the device worker's own give-up (the network SDK waits up to 30 s
  // for a parameter answer); a device that logged out meanwhile never
  // answers at all.
  static constexpr int kAnswerDeadlineMs = 35000;

  // Monotonic milliseconds; the stall of the live picture is measured on it.
  using Clock = std::function<qint64()>;

  explicit PreviewVideoSetting(QWidget* parent = nullptr);
  ~PreviewVideoSetting() override;

  void setChannel(devBase* dev, qvChannelData* ch);
  void setControlWidgets(bool lightPage, bool osdPage);
  void startPreview();
  void stopPreview();
  // The live session's picture callback (player thread).
  static void pictureCb(const QVPlayPictureInfo* picture, void* user);
  void setMessage(const QString& text);

  // For tests and figures.
  PreviewVideoSettingForm* form() const { return m_ui.get(); }
  QTimer* sendTimer() const { return m_sendTimer; }
  QTimer* answerTimer() const { return m_answerTimer; }
  QTimer* redrawTimer() const { return m_redrawTimer; }
  QTimer* relayTimer() const { return m_relayTimer; }
  bool isPreviewing() const { return bool(m_previewHandle); }
  // Before setChannel; null: the steady clock.
  void setClock(Clock clock);
  // Whether the frame's close button is enabled (the last doneClose).
  bool closeAllowed() const { return m_closeAllowed; }
  int picturesShown() const { return m_picturesShown; }
  const PictureRequests& requests() const { return m_requests; }

 public slots:
  void SetColor();
  void SetBrightness();
  void SetContrast();
  void SetSaturation();
  void SetDefault();
  void SetLightComboxParams(int);
  void setAllInfo();
  void setLiveInfo();
  void modifyDataFormat(int index);
  void modifyTimeFormat(int index);
  void modifyChannelName(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void initWindows();
  void createConnection();
  void readImage();
  void allowClose(bool allowed);
  QString envelope(int message, int type, bool withData) const;
  void query(int message, int type);
  void armAnswerDeadline();
  void onAnswerDeadline();
  void onRedraw();
  void onRelayStop();
  void onPicture(const char* data, int length);
  void onQueryAnswer(int message, const QByteArray& answer);
  void onSetAnswer(int message, int result);
  void loadCompleted(int text);
  void batchOver(int text);
  int channelNo() const;
  class DeviceIteminfo* channelDevice() const;

  // Colour page.
  void getRgbInfo();
  void initRgbValue();
  void setRgbInfo(int key);
  // Light page.
  void getLightInfo();
  void initLightInfo();
  void setLightInfo();
  void onLightSwitch();
  void onLightLevel(int v);
  void onSirenSwitch();
  void onSirenLevel(int v);
  // On-screen text page.
  void queryLiveInfo();
  bool readLiveAnswer(const QByteArray& answer);
  void initLiveValue();
  bool timeInRecordings() const;

  std::unique_ptr<PreviewVideoSettingForm> m_ui;
  devBase* m_device = nullptr;
  qvChannelData* m_channel = nullptr;
  DevSessionHandle m_previewHandle;
  bool m_isIpc = false;
  bool m_rgbValid = false;
  PictureColourBlock m_rgbInfo;
  PictureLightBlock m_lightInfo;
  PictureOsdRecord m_osd;
  QJsonArray m_liveArray;
  QJsonObject m_liveObject;
  QPoint m_nameShown, m_timeShown;
  QByteArray m_pendingRgbJson;
  QByteArray m_pendingLightJson;
  PictureRequests m_requests;
  bool m_defaultPending = false;
  bool m_closeAllowed = true;
  QImage m_lastPicture;
  Clock m_clock;
  qint64 m_lastPictureTime = 0;
  int m_picturesShown = 0;
  QTimer* m_sendTimer = nullptr;
  QTimer* m_redrawTimer = nullptr;
  QTimer* m_relayTimer = nullptr;
  QTimer* m_answerTimer = nullptr;
};

// The host of one device's configuration web pages: it owns the web view
// with its bridge, binds a device, loads the entry page by the device's UI
// type, answers the pages' start and login requests, forwards the device's
// link states, and closes the sessions the pages opened. It relays the
// pages' parameter messages to the device worker and its replies back
// (MainType 5), hands on the device's status reports (MainType 3, once the
// page is web-logged-in) and carries the face channel both ways (17, 18).
// Main thread only, but for the asynchronous JSON answers, which arrive on
// an SDK thread through the page's ticket (QVWebAsyncReplies).
//
// Created by the main window as its remote-setting tab (device-login mode)
// or by the device table's remote-setting action inside a modal dialog.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMetaObject>
#include <cstdint>
#include <QString>
#include <QWidget>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "web/requests/QVWebMessages.h"
#include "web/host/QVWebViewApi.h"

class DeviceIteminfo;
class QDevDataEvent;
class QGridLayout;
class QUrl;
class QVWebLiveStream;
class QVWebPasswordCheck;
class devBase;
class webWriteFile;

class qvWebPage : public QWidget {
  Q_OBJECT

 public:
  // The view's minimum size in device-login mode, and in normal mode its
  // height and its width on a screen no wider than kWideScreen.
  static constexpr int kViewWidth = 964;
  static constexpr int kViewHeightDeviceLogin = 680;
  static constexpr int kViewHeight = 768;
  static constexpr int kWideScreen = 1324;
  static constexpr int kWideMargin = 360;
  static constexpr int kLoginAnswerBytes = 2 * 1024 * 1024;
  // The status requests sent after the login answer (message type 0, the
  // status request message): remote channel status, then all statuses.
  static constexpr int kChannelStatusRequest = 611;
  static constexpr int kAllStatusRequest = 610;

  // The engine's view, unless a maker is given (tests).
  explicit qvWebPage(QWidget* parent = nullptr, const QVWebViewMaker& makeView = {});
  ~qvWebPage() override;

  // The view's minimum width in normal mode on a screen of that available width.
  static int normalViewWidth(int availableWidth);

  void setDev(DeviceIteminfo* device);
  void startPage(int vendorType, const QString& companyName, const QString& languageCode);
  void closeJsonHandle();
  void CloseAllStream();
  bool getLoginRsp();
  static int getClientType(const QString& vendor);

  // ---- State (tests, callers) ---------------------------------------------------
  DeviceIteminfo* device() const { return m_device; }
  bool started() const { return m_started; }
  bool webLoggedIn() const { return m_webLoggedIn; }
  int clientType() const { return m_clientType; }
  const QJsonObject& loginAnswer() const { return m_loginRsp; }
  bool alarmChannels() const { return m_alarmChns; }
  int channelCount() const { return m_chNum; }
  int analogChannelCount() const { return m_analogChNum; }
  int deviceType() const { return m_devType; }
  // The user value the asynchronous JSON answers carry (the page's ticket).
  void* asyncReplyUser() const { return reinterpret_cast<void*>(m_asyncTicket); }
  QVWebViewApi* view() const { return m_view; }
  QVWebPasswordCheck* passwordCheck() const { return m_passwordCheck; }
  QVWebLiveStream* liveStream() const { return m_live; }
  void* remoteTestSession() const { return m_remoteTestSession; }
  // What opens the pages' links (the desktop's handler unless a test sets one).
  void setLinkOpener(const std::function<bool(const QUrl&)>& opener) { m_openLink = opener; }
  void* upgradeSession() const { return m_upgradeSession; }
  // What asks the operator for a file with a name filter: the chosen path,
  // or an empty text when cancelled (the program's file dialog unless a
  // test sets one).
  using FileChooser = std::function<QString(const QString& filter)>;
  void setFileChooser(const FileChooser& chooser) { m_chooseFile = chooser; }
  // What asks the operator for a folder, an existing file or a file to
  // save (starting in that folder, with that name suggested): the chosen
  // path, or an empty text when cancelled (the program's dialogs unless a
  // test sets one).
  enum class PathChoice { Folder, ExistingFile, SaveFile };
  using PathChooser = std::function<QString(PathChoice kind, const QString& folder, const QString& name)>;
  void setPathChooser(const PathChooser& chooser) { m_choosePath = chooser; }
  // The answer to a file or folder choice of the pages (msgID 54) with
  // that SubType: {"Code": 0, "Path": the handle of what was chosen}, or
  // {"Code": 1} when cancelled or for another SubType.
  QJsonObject OnMsgParamFile(int subType);
  // Asked before a parameter read is forwarded: true when it may go, with
  // `out` the request text to send instead when not empty. A backup query
  // (161121) goes only after the operator chose its file in the save
  // dialog, and then names that file's folder and name.
  bool exportDVRparam(quint32 page, const QJsonObject& request, QString& out);
  // The spreadsheet of a page's table (msgID 109): {"Code": 0} once the
  // file is in the folder whose handle "Path" names (a folder chosen in
  // this page's dialog), else {"Code": 1}.
  QJsonObject OnMsgExportExcel(const QJsonObject& data);
  // Opens the page's asynchronous JSON exchange (msgID 138) with
  // "Data"."param", after stopping the one before: each answer of the
  // device goes to the page as MainType 19; answers of an exchange that
  // was replaced are dropped. Nothing is answered when it cannot start.
  void OnMsgJsonAsync(const QJsonObject& data);
  // The camera parameter files (msgID 139): SubType 140 exports, 141
  // imports; results come as MainType 55 messages (writeFileSlot).
  void OnMsgImExportParam(const QJsonObject& data, int subType);
  int asyncJsonJob() const { return m_asyncJsonJob; }
  webWriteFile* paramFiles() const { return m_paramFiles; }
  // The immediate answer to an upgrade request of the pages (msgID 36)
  // with that SubType; progress follows as MainType 6 messages.
  QJsonObject OnMsgRemoteUpgrade(const QJsonObject& request, int subType);
  // The start inputs as the pages receive them now.
  QVWebStartInputs startInputs() const;

  // ---- The relay to the pages -------------------------------------------------
  // Builds the {MainType, SubType, Data} message and sends it; a MainType
  // the builder does not know is not sent.
  void sendMsgToWeb(unsigned int subType, unsigned int mainType, const QJsonValue& value, unsigned int page);
  // The error reply of a parameter message ("ParamData": "err").
  void sendErrno(int subType, unsigned int page);
  // From now on each asynchronous JSON answer becomes an event 1044 (a
  // copy of its text) posted to the page, which sends it on in
  // sendSyncJsonRsp (the exchange that opens them installs it). Posted, so
  // that an answer still on its way when the page closes is freed with
  // the page's other events.
  void installAsyncReplyHandler();

 public slots:
  void pageLoadFinished(bool ok);
  void LoginRspToWeb(bool bweb);
  void connectStatus(int type);
  void recvFromWeb(const QString& msg);
  void AlarmRpt(quint16 subType, void* payload, quint32 length);
  void faceWebReq(const QJsonObject& request);
  void faceWebParamRsp(QDevDataEvent* event);
  void faceLinkStatusRsp(const QJsonObject& status);
  // {"MainType": 19, "SubType": 0, "Data": the answer}; the event stays the caller's.
  void sendSyncJsonRsp(const QDevDataEvent* event);
  // A page's password confirmation (request 900): {"MainType": 57,
  // "SubType": 0, "Data": {"Code", "Tag"}}, the Code of QVWebPasswordCheck.
  void checkPasswordReq(const QJsonObject& request);
  // The live picture of a channel for the pages' picture elements (also
  // asked by the picture server), and its end (also the pages' msgID 2).
  void startStream(int channel, int streamType);
  void stopStream();
  // The pages' requests for device work (remote test 41, simple command
  // 125; the other numbers of the view's remoteTestSig are not handled
  // here), acted on only while the device is logged in.
  void remoteTest(const QJsonObject& request);
  // The device's own online upgrade (the pages' msgID 105).
  void upgradeWebRsp();
  // Opens an http or https link of the pages with the desktop's handler;
  // any other link is refused with a log line.
  void reqOpenNewUrl(const QString& url);
  // A result of the camera parameter file worker: {"MainType": 55,
  // "SubType": msgID, "Data": result}.
  void writeFileSlot(int msgID, const QJsonObject& result);

 protected:
  void customEvent(QEvent* event) override;

 private:
  void initPage(const QVWebViewMaker& makeView);
  void refreshDevObject();
  void dropDeviceConnections();
  QString chooseFile(const QString& filter);
  QString choosePath(PathChoice kind, const QString& folder, const QString& name);
  // The handle of a path the operator chose, remembered with its path.
  QString chosenHandle(const QString& path);

  QGridLayout* m_grid = nullptr;
  QVWebViewApi* m_view = nullptr;
  DeviceIteminfo* m_device = nullptr;
  devBase* m_devObject = nullptr;
  std::vector<QMetaObject::Connection> m_deviceConnections;
  // The sessions the pages open (live picture, remote test, upgrade, async JSON).
  QVWebLiveStream* m_live = nullptr;
  void* m_remoteTestSession = nullptr;
  void* m_upgradeSession = nullptr;
  int m_asyncJsonJob = 0;
  // Which exchange the page listens to: answers posted by an earlier one
  // carry an older number and are dropped.
  quintptr m_asyncGeneration = 0;
  QElapsedTimer m_asyncSince;  // since the last msgID 138, for the log line
  webWriteFile* m_paramFiles = nullptr;
  QJsonObject m_loginRsp;
  int m_chNum = 0;
  int m_analogChNum = 0;
  int m_devType = 0;
  bool m_alarmChns = false;
  int m_vendorType = 0;
  int m_clientType = 23;
  QString m_language;
  bool m_started = false;
  bool m_webLoggedIn = false;
  std::uintptr_t m_asyncTicket = 0;
  QVWebPasswordCheck* m_passwordCheck = nullptr;
  std::function<bool(const QUrl&)> m_openLink;
  FileChooser m_chooseFile;
  PathChooser m_choosePath;
  QMap<QString, QString> m_chosenPaths;  // handle -> path, of this page's dialogs
};

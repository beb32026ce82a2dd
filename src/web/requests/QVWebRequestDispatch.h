// The numbered requests of the device web pages ({"msgID": n, ...}): each
// becomes one signal for the page host. msgID is read as an int, 0 when
// missing. Holds whether a page was asked to load (the start message is
// sent only then) and whether the page reported ready. Engine-free, so the
// table is tested without a browser. Main thread only.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class QVWebRequestDispatch : public QObject {
  Q_OBJECT

 public:
  // The page scripts' numbers (their methodEnum for the plugin requests).
  enum MsgId {
    kWebInit = 0,
    kWebLogin = 1,
    kWebVideoClose = 2,
    kWebOpenUrl = 3,
    kRemoteUpgrade = 36,
    kRemoteTest = 41,
    kRemoteParamBackup = 54,
    kAutoUpgrade = 105,
    kExportExcel = 109,
    kSimpleCmd = 125,
    kAlarmParam = 136,
    kJsonAsync = 138,
    kImExportParam = 139,
    // The client's own: a page asks whether a typed text is the device
    // password ({"Data": {"Password", "Tag"}}); answered as MainType 57.
    kCheckPassword = 900,
  };

  explicit QVWebRequestDispatch(QObject* parent = nullptr);

  void setLoadStarted() { m_loadStarted = true; }
  bool loadStarted() const { return m_loadStarted; }
  bool pageReady() const { return m_pageReady; }

 public slots:
  void getMsgFromWeb(const QJsonObject& val);

 signals:
  void pageLoadFinished(bool ok);
  void sendLoginRsp(bool web);
  void closeVideo();
  void remoteTestSig(const QJsonObject& val);
  void faceWebSig(const QJsonObject& val);
  void openNewUrl(const QString& url);
  void upgradeWebReq();
  void passwordCheckSig(const QJsonObject& val);

 private:
  bool m_loadStarted = false;
  bool m_pageReady = false;
};

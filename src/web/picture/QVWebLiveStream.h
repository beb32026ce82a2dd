// The live picture behind the web pages' picture elements: it owns the
// local picture server, opens the preview session of the channel a page
// asks for (one session; a request for another channel replaces it), turns
// each decoded picture into the server's answer and the pages' timestamp
// message, and when pictures stop for kStallMs answers with the last
// picture, or a black one, every kTimerMs.
//
// Main thread only: the pictures arrive as events 1037 that the device
// object posts from the player's thread.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <functional>

class devBase;
class qvWebServer;

class QVWebLiveStream : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTimerMs = 500;
  static constexpr int kStallMs = 401;

  // What the stream needs of the page's device, read at each request: the
  // device object while logged in (else null), its channel count, and
  // whether a channel has a mobile stream.
  struct Source {
    devBase* device = nullptr;
    int channelCount = 0;
    std::function<bool(int)> mobileStream;
  };
  using SourceReader = std::function<Source()>;

  explicit QVWebLiveStream(const SourceReader& source, QObject* parent = nullptr);
  ~QVWebLiveStream() override;

  qvWebServer* server() const { return m_server; }
  void* session() const { return m_session; }
  int channel() const { return m_channel; }
  bool timerRunning() const { return m_timer.isActive(); }

  // The stream type a request gets: 1 (sub stream) for a channel without
  // mobile stream, whatever was asked.
  static int streamTypeFor(int asked, bool mobileStream);
  // The preview request's JSON text.
  static QByteArray streamRequest(int channel, int streamType);
  // {"msgID": 2, "data": {"timestamp": "<stamp>"} as indented text}.
  static QJsonObject timestampMessage(quint64 stamp);

 public slots:
  void startStream(int channel, int streamType);
  void stopStream();
  // Closes the session but keeps the timer: the pages keep getting the
  // last (or black) picture, as when the device's sessions are all closed.
  void closeSession();

 signals:
  // A message for the pages' JSON channel.
  void toPage(const QJsonObject& message);

 protected:
  void customEvent(QEvent* event) override;

 private:
  void onTimer();

  SourceReader m_source;
  qvWebServer* m_server = nullptr;
  devBase* m_device = nullptr;
  void* m_session = nullptr;
  int m_channel = -1;
  QTimer m_timer;
  QElapsedTimer m_sinceLastPicture;
  QImage m_black;
};

// The light and buzzer requests of the live-view page (parameter block 715)
// that wait for their answer. The device message worker answers one
// device's requests strictly in the order they were sent, and its answers
// carry only the block number, so each answer is matched to the oldest
// waiting request of its kind: the answer then belongs to that request's
// channel, whatever channel is selected by the time it arrives. Also the
// JSON texts of the requests and the block written back. No widgets.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPointer>
#include <deque>

class devBase;

class PreviewLightRequests {
 public:
  static constexpr int kMessage = 715;
  enum class Kind { Query, Set };

  struct Request {
    quint64 id = 0;  // increasing per page
    Kind kind = Kind::Query;
    QPointer<devBase> dev;
    quint64 deviceId = 0;
    int chNo = 0;
    // A query of a button click: its answer is written back with the
    // buttons as they were when the operator clicked.
    bool writeBack = false;
    bool light = false;
    bool buzzer = false;
  };

  // Records a request sent now and returns its id.
  quint64 add(Request request);
  // Takes the oldest waiting request of the kind; false when none waits.
  bool take(Kind kind, Request& out);
  int waiting() const { return static_cast<int>(m_waiting.size()); }

  // {"data": "", "type": chNo, "message": 715}
  static QByteArray queryText(int chNo);
  // {"type": chNo, "message": 715}
  static QByteArray setHeader(int chNo);
  // The block as read with the switches of the buttons: "FloodLightMode"
  // and "AudioAlarmSwitch" 1 or 0, "OperBtn" 2 for the light, then 1 for
  // the buzzer; with neither checked "OperBtn" keeps the value read.
  static QJsonObject compose(QJsonObject block, bool light, bool buzzer);
  // A missing key counts as off.
  static bool lightOn(const QJsonObject& block);
  static bool buzzerOn(const QJsonObject& block);

 private:
  std::deque<Request> m_waiting;
  quint64 m_nextId = 1;
};

// The live-view page's PTZ commands: the three requests of its PTZ panel
// turned into commands for the channel of the selected window. Each checks
// the operator's PTZ right, builds the command's JSON and queues it on the
// device command executor (qvDevWrap), behind the device's other commands;
// the interface thread never waits for the device. The answer comes back as
// an event to this object and, when it comes, shows a refusal of rights
// (-18) or writes the operation log entry of an accepted start or a preset
// call.
//
// The page hands in how to find the selected window's channel and its own
// panel (whose preset marks follow the set and clear requests sent).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class PTZControlWidget;
class qvChannelData;
class qvDevWrap;

class QVPreviewPtz : public QObject {
  Q_OBJECT

 public:
  // The channel of the selected window, or null when no window is selected
  // or the window has no channel.
  using Target = std::function<qvChannelData*()>;

  // worker null: the application's executor.
  QVPreviewPtz(Target target, PTZControlWidget* panel, qvDevWrap* worker = nullptr, QObject* parent = nullptr);
  // Unregisters from the executor: answers still on their way are dropped.
  ~QVPreviewPtz() override;

  // Connects the panel's three requests to the slots below.
  void connectPanel();

 public slots:
  void ptzNormalRes(int Type, bool flag, int Speed);
  void ptzPresetRes(int Row, int Type);
  void ptzCruiseRes(int Intervals, bool flag, int Speed);

 signals:
  // A command's answer arrived (after its notice or log entry); -1 for a
  // device that was not logged in when the command was sent.
  void ptzAnswered(const QByteArray& json, int result);

 protected:
  void customEvent(QEvent* event) override;

 private:
  // Steps 1 to 3 of every request: the channel, when the operator may steer
  // it and its device is known; null otherwise (a refusal shows its notice).
  qvChannelData* checkedTarget();
  // Queues the text; onAnswer runs on the interface thread with the result.
  void send(qvChannelData* channel, const QByteArray& json, std::function<void(int)> onAnswer);
  static void logPtz(qvChannelData* channel);
  static void noRightNotice();

  // The executor commands go to: the one handed in, else the application's.
  qvDevWrap* worker() const;

  Target m_target;
  QPointer<PTZControlWidget> m_panel;
  qvDevWrap* m_injected;
  // The commands sent whose answer has not come, by their tag.
  QHash<int, std::function<void(int)>> m_waiting;
  int m_nextTag = 1;
};

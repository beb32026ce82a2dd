// The check behind the single-instance guard: a local socket under the
// user's runtime folder, named after the executable's file name. The first
// instance listens on it for its whole life; a later one connects and so
// learns that it must end. The folder belongs to the user alone, so another
// local user can neither see nor take over the socket.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class QVSingleInstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit QVSingleInstanceServer(QObject* parent = nullptr);
  ~QVSingleInstanceServer() override;

  // The socket path for an executable: the user's runtime folder followed by
  // the executable's file name (no folders); empty when the user has no
  // usable runtime folder.
  static QString socketPathFor(const QString& executablePath);

  // True when another instance answers on path within 500 ms. Otherwise
  // this object listens on path (removing a socket that an instance left
  // behind when it ended without closing it) and answers false. A server
  // that cannot listen is logged; the instance then runs unguarded.
  bool anotherInstanceRuns(const QString& path);

  bool isListening() const;

 signals:
  // A later instance connected (its connection is already closed).
  void instanceStarted();

 private:
  void onNewConnection();
  static bool answers(const QString& path);

  QLocalServer* m_server = nullptr;
};

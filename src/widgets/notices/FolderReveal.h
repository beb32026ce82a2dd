// Shows a saved file in the desktop's file manager: the file manager's D-Bus
// call org.freedesktop.FileManager1.ShowItems (through dbus-send) where one
// answers, else xdg-open on the file's folder. Both run as programs with an
// argument list, never through a shell, so no character of a path can act
// as a command. Asynchronous; failures are logged, never shown.
#pragma once

#include <QObject>
#include <QString>

class FolderReveal : public QObject {
  Q_OBJECT

 public:
  // The programs run; tests put stand-ins in their place.
  struct Programs {
    QString dbusSend = QStringLiteral("dbus-send");
    QString xdgOpen = QStringLiteral("xdg-open");
  };
  static void setPrograms(const Programs& programs);
  static Programs programs();

  // The file manager's URI of a local path ("file://" and the path with
  // everything but letters, digits, "-._~" and "/" percent-encoded; a comma
  // would otherwise split dbus-send's list).
  static QString fileUri(const QString& path);
  // The arguments of the dbus-send call that shows the file.
  static QStringList showItemsArguments(const QString& path);

  // Starts the reveal of path and returns at once, with the running reveal,
  // which deletes itself when it is done.
  static FolderReveal* reveal(const QString& path);

 private:
  explicit FolderReveal(const QString& path);
  void start();
  void fallBack();

  QString m_path;
  bool m_fellBack = false;
};

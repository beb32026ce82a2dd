// Writes the skin of one theme into a build folder laid out as its resource
// paths (png/res/<theme>/png/<name>.png, qss/res/<theme>/<sheet>) and the
// one resource collection file (.qrc) that lists them.
#pragma once

#include <QString>
#include <QStringList>

class SkinTable;

class SkinResourceWriter {
 public:
  SkinResourceWriter(QString iconRoot, QString theme) : m_iconRoot(std::move(iconRoot)), m_theme(std::move(theme)) {}

  // Draws every picture of the table, copies the style sheet and writes the
  // .qrc last, so that a failed run leaves no collection naming missing
  // files. False with errors() on any fault.
  bool write(const SkinTable& table, const QString& styleSheet, const QString& outDir, const QString& qrcPath);
  const QStringList& errors() const { return m_errors; }

 private:
  QString m_iconRoot;
  QString m_theme;
  QStringList m_errors;
};

// The map pictures in the map folder (the settings file's folder followed
// by "/E-Map/"). A picture is named by its map's ID ("12.png"), never by the
// name the operator typed: a typed "../x" cannot leave the folder and two
// maps can never share a file. A source is opened read-only and copied to a
// temporary name in the folder first (stage), so a failed copy leaves no
// half picture under a map's name; the staged file becomes the map's picture
// by a rename once the map has its ID (settle).
#pragma once

#include <QString>

class QVEmapPictureFile {
 public:
  enum Result { Ok = 0, SourceUnreadable = 1, FolderMissing = 2, CopyFailed = 3 };

  // folder empty: the map folder of the settings file.
  explicit QVEmapPictureFile(QString folder = QString());

  static QString defaultFolder();
  const QString& folder() const { return m_folder; }

  // Copies the source into the folder under a temporary name; *staged
  // becomes its path on Ok.
  Result stage(const QString& source, QString* staged) const;
  // The map's own picture path for a suffix: "<folder><id>.<suffix>".
  QString pathOf(quint64 mapId, const QString& suffix) const;
  // Renames the staged file to the map's own picture, replacing a file of
  // that name (kept aside until the rename succeeded); empty on failure,
  // the staged file then stays where it is.
  QString settle(const QString& staged, quint64 mapId) const;
  // Whether the path names a file directly in the folder.
  bool isInFolder(const QString& path) const;

 private:
  QString m_folder;
};

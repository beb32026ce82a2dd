// The search of the local files: it walks root / type folder / day folder,
// keeps the day folders of the window, reads channel and time back from each
// file's name and keeps the files of the window, the channels and the kind
// (records of at least 20480 bytes). No index: the names are the index.
// Names that do not read (no time in their last field, an unknown
// extension) are passed over. Results: absolute paths in folder order (type
// folders, then day folders by name) and, within a folder, by name without
// regard to case.
//
// One finder per search; it keeps its filter to itself, so searches on
// several threads do not meet. The cancel flag, when given, is read between
// files: a set flag ends the search with what was found so far.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>
#include <atomic>

#include "localplayback/files/QVFileSearch.h"

class QVLocalFileFinder {
 public:
  static constexpr qint64 kMinRecordBytes = 20480;

  explicit QVLocalFileFinder(const std::atomic<bool>* cancel = nullptr) : m_cancel(cancel) {}

  // The files of the request, under the picture or record root of the
  // settings (login mode as the names have it); empty when the root does
  // not exist or the kind is neither 0 nor 1.
  QStringList fileManagementSearchRespone(const QVFileSearch& search);

  // The sub-folders of the folder (all false), or those of each of its
  // sub-folders (all true), by name without regard to case; a missing
  // folder is made (one level) and gives none.
  static QList<QFileInfo> getSearchDirInfoList(const QString& folder, bool all);
  // The files of the day folders whose date lies between the dates of start
  // and end.
  QStringList getSearchDirLs(const QList<QFileInfo>& days, const QDateTime& start, const QDateTime& end);
  // The files of the folders that pass the window, the channels and the kind.
  QStringList getSearchFileLs(const QList<QFileInfo>& days, const QDateTime& start, const QDateTime& end);
  // Whether a channel passes: listed for searchIn 0, not listed for 1.
  bool findChannelID(quint64 channel) const;

  // Sets the filter as a search does (tests of the steps).
  void setFilter(qint32 searchIn, qint32 fileKind, const QVector<quint64>& channels);
  bool cancelled() const { return m_cancel && m_cancel->load(); }

 private:
  const std::atomic<bool>* m_cancel = nullptr;
  bool m_keepUnlisted = false;
  qint32 m_fileKind = 0;
  QSet<quint64> m_channels;
};

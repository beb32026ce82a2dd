// The page host's file and folder choice (msgID 54) and the backup file
// name asked before a parameter backup query (161121); part of qvWebPage,
// kept apart from its other work. Pages never see or send a path: they get
// the handle of what the operator chose here.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "web/WebLog.h"
#include "web/host/qvWebPage.h"
#include "web/relay/QVWebParamBackup.h"
#include "widgets/dialogs/QVFileDialog.h"
#include "wrapper/qt/devBase.h"

using B = QVWebParamBackup;

QString qvWebPage::choosePath(PathChoice kind, const QString& folder, const QString& name) {
  if (m_choosePath) return m_choosePath(kind, folder, name);
  if (kind == PathChoice::SaveFile)
    return QFileDialog::getSaveFileName(this, QString(), QDir(folder).filePath(name));
  QVFileDialog dialog;
  dialog.m_fileMode = kind == PathChoice::Folder ? 2 : 1;
  dialog.m_directory = folder;
  dialog.showDialog();
  return dialog.m_selectedFile;
}

QString qvWebPage::chosenHandle(const QString& path) {
  if (path.isEmpty()) return {};
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const QString handle = QString::fromStdString(devBase::chooseFile(absolute.toStdString()));
  if (!handle.isEmpty()) m_chosenPaths.insert(handle, absolute);
  return handle;
}

QJsonObject qvWebPage::OnMsgParamFile(int subType) {
  if (subType != B::kChooseFolder && subType != B::kChooseFile) return B::choiceAnswer({});
  const PathChoice kind = subType == B::kChooseFolder ? PathChoice::Folder : PathChoice::ExistingFile;
  return B::choiceAnswer(chosenHandle(choosePath(kind, QDir::homePath(), QString())));
}

bool qvWebPage::exportDVRparam(quint32 page, const QJsonObject& request, QString& out) {
  out.clear();
  if (page != B::kBackupPage) return true;
  B::Query query;
  if (!B::readQuery(request, query)) {
    qCWarning(lcWeb) << "parameter backup query without a JSON object in its data; not sent";
    return false;
  }
  // The dialog starts in the folder this page's operator chose before; a
  // handle the page made up starts nowhere of its choosing.
  const QString start = m_chosenPaths.value(query.folder, QDir::homePath());
  const QString suggested = B::plainName(query.fileName);
  const QString chosen = choosePath(PathChoice::SaveFile, start, suggested);
  if (chosen.isEmpty()) return false;
  const QString name = B::plainName(chosen);
  if (name.isEmpty()) {
    qCWarning(lcWeb) << "parameter backup refused: the chosen file has no plain name";
    return false;
  }
  // The backup goes where the operator put it, so its folder is named by a
  // handle of its own (the one of the query is the folder it started in).
  const QString folder = chosenHandle(QFileInfo(chosen).absolutePath());
  if (folder.isEmpty()) return false;
  out = B::forwardText(request, folder, name);
  return true;
}

/*
 * Collects a map's name and picture and either prepares new map records or changes an existing
 * one. The map passed to the constructor fixes the mode, because it decides which slot the confirm
 * button calls. Both slots check the input first, then stage pictures through m_pictures, and emit
 * doneRequest only on success, so a failed attempt leaves the dialog open for another try. New
 * records wait in m_result, which the dialog owns until the caller takes them out; a changed map
 * is passed with the signal.
 */
#include "emap/selector/QVAddEmapWidget.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmap.h"
#include "emap/selector/EmapSelectorLog.h"
#include "widgets/dialogs/QVFileDialog.h"

namespace {

constexpr int kTextName = 1193;
constexpr int kTextPath = 1194;
constexpr int kTextNoName = 1195;
constexpr int kTextNoPicture = 1196;
constexpr int kTextNameUsed = 1197;
constexpr int kTextNoFolder = 1198;
constexpr int kTextCopyFailed = 1199;
constexpr int kTextNoPath = 1200;

}  // namespace

QVAddEmapWidget::QVAddEmapWidget(QWidget* parent, QVEmap* pEmap, QVEMapsModel* model, const QString& folder)
    : Widget_DialogBase(parent),
      m_map(pEmap),
      m_model(model ? model : Model_ServiceLocator::service<QVEMapsModel>()),
      m_pictures(folder) {
  build();
  if (m_map) {
    m_name->setText(m_map->Name);
    m_path->setText(m_map->Path);
    connect(m_confirm, &QPushButton::clicked, this, &QVAddEmapWidget::modifyEmap);
  } else {
    connect(m_confirm, &QPushButton::clicked, this, &QVAddEmapWidget::addEmap);
  }
  connect(m_choose, &QToolButton::clicked, this, &QVAddEmapWidget::choosePictures);
  connect(m_cancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

QVAddEmapWidget::~QVAddEmapWidget() {
  // Records never handed over (the dialog did not end with 1) go with
  // their staged pictures; handed-over ones left the list.
  dropResult();
}

void QVAddEmapWidget::build() {
  setObjectName(QStringLiteral("QVAddEmapWidget"));
  resize(771, 183);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  m_nameLabel = new QLabel(coreText(kTextName), this);
  m_nameLabel->setObjectName(QStringLiteral("m_pLabMapName"));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("m_pEditMapName"));
  form->addRow(m_nameLabel, m_name);
  m_pathLabel = new QLabel(coreText(kTextPath), this);
  m_pathLabel->setObjectName(QStringLiteral("m_pLabPath"));
  auto* pathRow = new QHBoxLayout();
  m_path = new QLineEdit(this);
  m_path->setObjectName(QStringLiteral("m_pEmapPath"));
  m_path->setReadOnly(true);
  m_choose = new QToolButton(this);
  m_choose->setObjectName(QStringLiteral("m_pBtnSel"));
  m_choose->setText(QStringLiteral("..."));
  pathRow->addWidget(m_path);
  pathRow->addWidget(m_choose);
  form->addRow(m_pathLabel, pathRow);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  m_confirm = new QPushButton(coreText(315), this);
  m_confirm->setObjectName(QStringLiteral("m_pAddEmap"));
  m_cancel = new QPushButton(coreText(28), this);
  m_cancel->setObjectName(QStringLiteral("m_pCancel"));
  for (QPushButton* button : {m_confirm, m_cancel}) {
    button->setMinimumSize(75, 25);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
}

void QVAddEmapWidget::choosePictures() {
  QVFileDialog dialog;
  dialog.m_fileMode = 3;
  dialog.m_acceptMode = 0;
  dialog.m_nameFilter = QStringLiteral("*.jpg *.jpeg *.png");
  dialog.showDialog();
  // A closed dialog without a selection keeps the earlier choice.
  if (!dialog.m_selectedFiles.isEmpty()) setChosenFiles(dialog.m_selectedFiles);
}

void QVAddEmapWidget::setChosenFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  m_files = files;
  // The path field shows only the first file. Modify mode works from this field and so uses one
  // picture, while add mode goes through all of m_files.
  m_path->setText(files.first());
}

void QVAddEmapWidget::prompt(QWidget* field, const QString& text) {
  field->setFocus();
  m_lastPrompt = text;
  // The tooltip appears at the field's top left corner, so the operator sees which entry it is
  // about.
  QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), m_lastPrompt, field);
}

void QVAddEmapWidget::notice(const QString& text) {
  m_lastPrompt = text;
  QVNotice::show(QVNoticeType::Failure, m_lastPrompt);
}

// The modified map is left out by pointer and also by ID, since the model may hold it as a
// different object. In add mode there is no such map and every record counts. The comparison is
// case-sensitive, and without a model no name counts as taken.
bool QVAddEmapWidget::nameTaken(const QString& name) const {
  if (!m_model) return false;
  for (const QVEmap* map : m_model->toList())
    if (map != m_map && (!m_map || map->ID != m_map->ID) && map->Name == name) return true;
  return false;
}

bool QVAddEmapWidget::stageFailed(QVEmapPictureFile::Result result) {
  switch (result) {
    case QVEmapPictureFile::Ok:
      return false;
    case QVEmapPictureFile::FolderMissing:
      notice(coreText(kTextNoFolder));
      return true;
    case QVEmapPictureFile::CopyFailed:
      notice(coreText(kTextCopyFailed));
      return true;
    case QVEmapPictureFile::SourceUnreadable:
      break;
  }
  return true;  // an unreadable source stops without a notice
}

void QVAddEmapWidget::dropResult() {
  for (QVEmap* map : qAsConst(m_result)) {
    // Only files inside the map folder are deleted, so a picture elsewhere on the operator's disk
    // is never touched.
    if (m_pictures.isInFolder(map->Path)) QFile::remove(map->Path);
    delete map;
  }
  // The pointers are dangling now; clearing the list keeps the next attempt and the destructor
  // from deleting them again.
  m_result.clear();
}

void QVAddEmapWidget::addEmap() {
  // Each attempt starts afresh: what a stopped attempt prepared is gone.
  dropResult();
  m_lastPrompt.clear();
  const QString name = m_name->text();
  if (name.isEmpty()) return prompt(m_name, coreText(kTextNoName));
  if (m_path->text().isEmpty() || m_files.isEmpty()) return prompt(m_path, coreText(kTextNoPicture));
  QStringList names;
  for (int i = 0; i < m_files.size(); ++i)
    names << (m_files.size() >= 2 ? name + QStringLiteral("(%1)").arg(i) : name);
  // All names are checked before the first copy, so a refused name leaves no staged file behind.
  for (const QString& each : qAsConst(names))
    if (nameTaken(each)) return prompt(m_name, coreText(kTextNameUsed));
  for (int i = 0; i < m_files.size(); ++i) {
    QString staged;
    // If the third picture fails, the two records already prepared and their copies are dropped as
    // well: the result is all or nothing.
    if (stageFailed(m_pictures.stage(m_files[i], &staged))) return dropResult();
    m_result.append(new QVEmap(names[i], staged));
  }
  emit doneRequest(ResultAccepted, nullptr);
}

void QVAddEmapWidget::modifyEmap() {
  if (!m_map) return;
  m_lastPrompt.clear();
  const QString path = m_path->text();
  const QString name = m_name->text();
  if (path.isEmpty()) return notice(coreText(kTextNoPath));
  if (name.isEmpty()) return prompt(m_name, coreText(kTextNoName));
  if (nameTaken(name)) return prompt(m_name, coreText(kTextNameUsed));
  // The path field is read-only, so a difference means another picture was chosen. With the same
  // path only the name changes.
  if (path != m_map->Path) {
    // The new picture takes its place first; the old one goes only then.
    QString staged;
    if (stageFailed(m_pictures.stage(path, &staged))) return;
    // settle() gets the map's ID and returns the picture's final path, or an empty string on
    // failure. The staged copy is then removed and the record still has its old name and path.
    const QString settled = m_pictures.settle(staged, m_map->ID);
    if (settled.isEmpty()) {
      QFile::remove(staged);
      return notice(coreText(kTextCopyFailed));
    }
    // The settled path can equal the old one, and removing the old file would then delete the new
    // picture. A picture outside the map folder is left alone, and a failed removal is only logged
    // because the new picture is already in place.
    if (m_map->Path != settled && m_pictures.isInFolder(m_map->Path) && !QFile::remove(m_map->Path))
      qCWarning(lcEmapSelector) << "old map picture not removed:" << m_map->Path;
    m_map->Path = settled;
  }
  // The name is set last, after every step that can fail, so a stopped attempt never leaves the
  // record half changed.
  m_map->Name = name;
  emit doneRequest(ResultAccepted, m_map);
}

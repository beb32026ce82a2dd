// The map dialog. Add mode (no map): a name and one or more pictures; each
// picture is copied into the map folder under a temporary name and handed
// back as a new map record in the result list (several pictures give the
// names Name(0), Name(1) ...); the selector gives each its ID and then its
// picture's own name. Modify mode: the map's name and, when another picture
// was chosen, its picture; the new picture is in place before the old one
// goes, and a failure keeps the old one. A name used by another map is
// refused; the map's own name is not. Ends with 1 when its work is done.
#pragma once

#include <QList>
#include <QStringList>

#include "emap/selector/QVEmapPictureFile.h"
#include "widgets/Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVEMapsModel;
class QVEmap;

class QVAddEmapWidget : public Widget_DialogBase {
  Q_OBJECT

 public:
  // model null: the registry's e-map model; folder empty: the map folder.
  QVAddEmapWidget(QWidget* parent, QVEmap* pEmap, QVEMapsModel* model = nullptr, const QString& folder = QString());
  ~QVAddEmapWidget() override;

  // Add mode: the new records (no parent, Path the staged picture), the
  // caller's once the dialog ended with 1.
  QList<QVEmap*> m_result;

  // The picture choice's result, as the file dialog hands it over.
  void setChosenFiles(const QStringList& files);
  const QStringList& chosenFiles() const { return m_files; }
  QLineEdit* nameEdit() const { return m_name; }
  QLineEdit* pathEdit() const { return m_path; }
  QPushButton* confirmButton() const { return m_confirm; }
  QPushButton* cancelButton() const { return m_cancel; }
  QToolButton* chooseButton() const { return m_choose; }
  // The last tooltip prompt shown at a field (text, empty for none).
  const QString& lastPrompt() const { return m_lastPrompt; }

 public slots:
  void addEmap();
  void modifyEmap();
  void choosePictures();

 private:
  void build();
  void prompt(QWidget* field, const QString& text);
  void notice(const QString& text);
  // A map other than the one modified has the name.
  bool nameTaken(const QString& name) const;
  // Whether the staging of a picture stopped the attempt (its notice shown).
  bool stageFailed(QVEmapPictureFile::Result result);
  void dropResult();

  QVEmap* m_map;
  QVEMapsModel* m_model;
  QVEmapPictureFile m_pictures;
  QStringList m_files;
  QString m_lastPrompt;
  QLabel* m_nameLabel = nullptr;
  QLineEdit* m_name = nullptr;
  QLabel* m_pathLabel = nullptr;
  QLineEdit* m_path = nullptr;
  QToolButton* m_choose = nullptr;
  QPushButton* m_confirm = nullptr;
  QPushButton* m_cancel = nullptr;
};

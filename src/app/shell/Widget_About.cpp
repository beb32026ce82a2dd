/*
 * Fills the generated form once, in the constructor: the captions first, then the values from the
 * application settings behind a common prefix. Without a settings object only the captions are
 * set.
 */
#include "app/shell/Widget_About.h"

#include <QCoreApplication>
#include <QPixmap>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "ui_Widget_About.h"

namespace {
const QString kPrefix = QStringLiteral(":  ");
}  // namespace

Widget_About::Widget_About(QWidget* parent) : Widget_DialogBase(parent), ui(new Ui::Widget_About) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->label_nameCaption->setText(LoadStringFromID(761));
  ui->label_versionCaption->setText(LoadStringFromID(906));
  ui->label_contactCaption->setText(LoadStringFromID(907));

  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings) return;
  // Used only when the edition has no fixed product name.
  const QString name = programName(QCoreApplication::applicationFilePath());
  ui->label_version->setText(kPrefix + settings->m_version);
  ui->label_name->setText(kPrefix + (settings->m_fixedProductNameEdition ? settings->m_fixedProductName : name));
  ui->label_pic->setPixmap(QPixmap(ResFun::GetImageFromFile(QStringLiteral("app.png"))));
  const bool contact = settings->m_supportLineEdition;
  if (contact) ui->label_contact->setText(kPrefix + settings->m_supportEmail);
  ui->label_contactCaption->setVisible(contact);
  ui->label_contact->setVisible(contact);
}

// The form object is no QObject, so no parent frees it.
Widget_About::~Widget_About() { delete ui; }

QString Widget_About::programName(const QString& executablePath) {
  // Without a "/" lastIndexOf() gives -1, the start becomes 0 and the whole text is kept;
  // "/opt/Tool.exe" gives "Tool".
  QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
  name.remove(QStringLiteral(".exe"), Qt::CaseSensitive);
  return name;
}

/*
 * Lets the file box drive the picture: a new current entry goes through OpenFile, which checks the
 * suffix, loads the file and scales it for the label. openNewPicture loads nothing itself; it
 * arranges the box so that the path becomes current, and the box's signal does the rest. The
 * unscaled pixmap is kept beside the scaled one.
 */
#include "widgets/picture/Widget_Menu_OpenPicture.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/files/FileSearch.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "widgets/controls/QvFileComboBox.h"

namespace {

constexpr int kTextDialogTitle = 674;

}  // namespace

Widget_Menu_OpenPicture::Widget_Menu_OpenPicture(QObject* owner, QWidget* parent)
    : Widget_DialogBase(owner, parent),
      m_pSelectPicture(new QvFileComboBox(this)),
      m_pShowPicture(new QLabel(this)) {
  setObjectName(QStringLiteral("Widget_Menu_OpenPicture"));
  resize(630, 570);
  setMinimumSize(630, 570);
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(row->contentsMargins().left(), row->contentsMargins().top(), row->contentsMargins().right(),
                          10);
  m_pSelectPicture->setObjectName(QStringLiteral("m_pSelectPicture"));
  m_pSelectPicture->setMinimumSize(600, 25);
  m_pSelectPicture->setMaximumHeight(25);
  // Sets minimum and maximum width alike, so 550 replaces the 600 given above.
  m_pSelectPicture->setFixedWidth(550);
  row->addWidget(m_pSelectPicture);
  row->addStretch();
  column->addLayout(row);
  m_pShowPicture->setObjectName(QStringLiteral("showPictureLabel"));
  m_pShowPicture->setAlignment(Qt::AlignCenter);
  column->addWidget(m_pShowPicture, 1);

  m_pSelectPicture->setFileMode(QFileDialog::ExistingFile);
  m_pSelectPicture->setTitle(coreText(kTextDialogTitle));
  if (QVAppSettings* settings = QVAppSettings::instance())
    m_pSelectPicture->setCurrentDir(settings->picturePath.value());
  m_pSelectPicture->setNameFilter(FileSearch::captureFilter());
  connect(m_pSelectPicture, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int index) { OpenFile(m_pSelectPicture->itemText(index)); });
}

void Widget_Menu_OpenPicture::openNewPicture(const QString& path) {
  m_pSelectPicture->insertItem(0, path);
  // One entry goes for the one put in, so the count stays the same; a box that was empty keeps its
  // single new entry.
  if (m_pSelectPicture->count() > 1) m_pSelectPicture->removeItem(m_pSelectPicture->count() - 1);
  // A viewer that already showed a picture keeps its current entry when a
  // new one is put before it: the new one becomes current.
  if (m_pSelectPicture->currentIndex() != 0) m_pSelectPicture->setCurrentIndex(0);
  m_pSelectPicture->setCurrentDir(path.left(path.lastIndexOf(QLatin1Char('/'))));
}

void Widget_Menu_OpenPicture::OpenFile(const QString& path) {
  // The box is narrower than most paths: the whole path on hovering.
  m_pSelectPicture->setToolTip(path);
  // "D:/a/B.JPG" gives "jpg"; without a dot the index is -1 and mid(0) takes the whole path.
  const QString suffix = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
  if (!FileSearch::captureSuffixs().contains(suffix)) {
    if (m_pSelectPicture->count() > 0) m_pSelectPicture->removeItem(0);
    m_pShowPicture->clear();
    m_picture = QPixmap();
    return;
  }
  m_picture = QPixmap(path);
  // A known suffix does not make the file readable: here the entry stays in the box and only the
  // picture is blanked.
  if (m_picture.isNull()) {
    m_pShowPicture->clear();
    return;
  }
  // Tries the width first: 1600 x 900 becomes 800 x 450 and stays, 1000 x 1000 would become 800
  // high and is scaled to 550 x 550 instead. Small pictures are enlarged.
  QPixmap shown = m_picture.scaledToWidth(kShownWidth, Qt::FastTransformation);
  if (shown.height() > kShownHeight) shown = m_picture.scaledToHeight(kShownHeight, Qt::FastTransformation);
  m_pShowPicture->setPixmap(shown);
}

/*
 * Builds the home page from the homeTiles() table and keeps its buttons in m_tiles, indexed by
 * page number. The constructor runs InitWindows, which makes the widgets and sets the first
 * visibility, and then CreateLayout, which only connects signals and therefore needs the buttons.
 * From then on the tiles' signals drive the text line at the bottom and the page request, while a
 * new user or a new availability rule runs CheckBasePermission again. Which tile may show is
 * decided in homeTileVisibility; the code here gathers its input and applies the answer.
 */
#include "app/home/QVHomepage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/QVAppSettings.h"
#include "user/rights/QVCurUserRight.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/HomeToolButton.h"

namespace {

constexpr int kMinimumWidth = 1000;
constexpr int kInfoButtonPx = 27;

// Text id 0 means that the language table has no text for the tile; the literal from the tile
// table is then used, read as Latin-1.
QString tileText(const QVHomeTile& tile) {
  const int textId = homeTileTextId(tile.page);
  return textId ? LoadStringFromID(textId) : QString::fromLatin1(tile.literal);
}

// One group: its title above a row of its tiles.
QFrame* makeGroup(QWidget* parent, const QString& titleText, int titleSpacing, QHBoxLayout*& row) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("HomepageOperationFrame"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  frame->setMinimumHeight(200);
  auto* title = new QLabel(titleText, frame);
  title->setObjectName(QStringLiteral("HomepageTitleLabe"));
  auto* layout = new QVBoxLayout(frame);
  layout->setSpacing(titleSpacing);
  layout->addWidget(title);
  // The caller gets this row, still empty, through the reference parameter and fills it; addLayout
  // below makes the group's layout its owner.
  row = new QHBoxLayout();
  row->setSpacing(16);
  row->setContentsMargins(0, 15, 0, 25);
  layout->addLayout(row);
  return frame;
}

// Collects the rights afresh on each call, so a changed operator needs no cache cleared. A source
// that is missing leaves its fields at the defaults of QVHomeRights.
QVHomeRights currentRights() {
  QVHomeRights rights;
  if (const QVUser* user = Model_ServiceLocator::getCurUser()) rights.subUser = user->Type == 1;
  if (const QVCurUserRight* right = Model_ServiceLocator::service<QVCurUserRight>()) {
    rights.alarmConfig = right->isPermissionAlrmConfig();
    rights.logOP = right->isPermissionLogOP();
    rights.faceOP = right->isPermissionFaceOP();
    rights.emapOP = right->isPermissionEmapOP();
  }
  if (const QVAppSettings* settings = QVAppSettings::instance()) {
    rights.faceFeature = settings->edition(QVEditionFlag::faceFeaturesEdition);
    // One hidden edition is enough: the entries false, true, false give true.
    for (bool hidden : settings->m_emapHiddenEditions) rights.emapHiddenEdition |= hidden;
  }
  return rights;
}

}  // namespace

// The availability rule must be stored before InitWindows runs, because its last step already
// evaluates the rule.
QVHomepage::QVHomepage(QWidget* parent, QVPageAvailable available) : QWidget(parent), m_available(std::move(available)) {
  InitWindows();
  CreateLayout();
}

QVHomepage::~QVHomepage() = default;

void QVHomepage::InitWindows() {
  setObjectName(QStringLiteral("QVHomepage"));
  setMinimumWidth(kMinimumWidth);
  const QVAppSettings* settings = QVAppSettings::instance();
  // Without settings the light colours are used.
  const bool dark = settings && settings->edition(QVEditionFlag::darkSkinEdition);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(palette);
  // A child widget leaves its background to the parent unless this is set, and the colour above
  // would not show.
  setAutoFillBackground(true);

  QHBoxLayout* operationRow = nullptr;
  QHBoxLayout* configurationRow = nullptr;
  QFrame* operation = makeGroup(this, LoadStringFromID(817), 6, operationRow);
  QFrame* configuration = makeGroup(this, LoadStringFromID(818), 3, configurationRow);
  // The order of the table is the order of the tiles within each row.
  for (const QVHomeTile& tile : homeTiles()) {
    auto* button = new HomeToolButton(this);
    button->setObjectName(QStringLiteral("HomeTile%1").arg(tile.page));
    button->setTextAndID(tileText(tile), tile.page);
    const QString picture = QString::fromLatin1(tile.picture);
    button->setStatusIcon(ResFun::GetPngResUrlByName(picture, true),
                          ResFun::GetPngResUrlByName(picture + QStringLiteral("_hover"), true), QString(), QString());
    (tile.operation ? operationRow : configurationRow)->addWidget(button);
    // The slot follows the page number, not the position in the table. The table has to name each
    // page from 0 to kHomeTileCount-1, since later loops use every slot without a null test.
    m_tiles[static_cast<size_t>(tile.page)] = button;
  }
  // The stretch takes the spare width, so the tiles stay together at the left, also when some of
  // them are hidden.
  operationRow->addStretch(1);
  configurationRow->addStretch(1);

  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("HomepageBottomFrame"));
  bottom->setMinimumSize(740, 52);
  m_infoButton = new QToolButton(bottom);
  m_infoButton->setObjectName(QStringLiteral("HomepageMenuInfo"));
  m_infoButton->setFixedSize(kInfoButtonPx, kInfoButtonPx);
  m_infoButton->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("home/controlPanel/MenuInfo"), true)));
  m_infoButton->setIconSize(QSize(kInfoButtonPx, kInfoButtonPx));
  m_infoLabel = new QLabel(bottom);
  m_infoLabel->setObjectName(QStringLiteral("HomepageBottomLabe"));
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(3, 3, 3, 3);
  bottomLayout->setSpacing(10);
  bottomLayout->addWidget(m_infoButton);
  bottomLayout->addWidget(m_infoLabel, 1);
  // The line shows only while a tile is pointed at that has a text.
  m_infoButton->hide();
  m_infoLabel->hide();

  auto* page = new QVBoxLayout(this);
  page->setSpacing(20);
  page->setContentsMargins(50, 10, 50, 10);
  page->addStretch(1);
  page->addWidget(operation);
  page->addWidget(configuration);
  page->addWidget(bottom);
  page->addStretch(1);

  // Needs every tile in place, hence the last step.
  CheckBasePermission();
}

// Meant to run once: a second call would double the connections, and one click would then ask for
// the page twice.
void QVHomepage::CreateLayout() {
  for (HomeToolButton* tile : m_tiles) {
    connect(tile, &HomeToolButton::mouseEnter, this, &QVHomepage::showInfo);
    connect(tile, &HomeToolButton::mouseLeave, this, &QVHomepage::clearInfo);
    connect(tile, &HomeToolButton::mouseClicked, this, &QVHomepage::openPage);
  }
  // Without the account table at this moment no user change is heard, and the tiles follow only
  // direct calls of CheckBasePermission or setPageAvailable.
  if (qvAccountTableModel* users = Model_ServiceLocator::service<qvAccountTableModel>())
    connect(users, &qvAccountTableModel::curUserChangeSingal, this, &QVHomepage::OnUserChangeResponse);
}

// The answer of homeTileVisibility has the same page index as m_tiles. A hidden tile gives up its
// place in the row, so the others close up.
void QVHomepage::CheckBasePermission() {
  const std::array<bool, kHomeTileCount> visible = homeTileVisibility(currentRights(), m_available);
  for (int page = 0; page < kHomeTileCount; ++page) m_tiles[static_cast<size_t>(page)]->setVisible(visible[page]);
}

// Hidden tiles get the call too, so a tile that a rights change shows during the lock has been
// told of it as well.
void QVHomepage::SetBtnDisable(bool disable) {
  for (HomeToolButton* tile : m_tiles) tile->setDisable(disable);
}

void QVHomepage::setPageAvailable(QVPageAvailable available) {
  m_available = std::move(available);
  CheckBasePermission();
}

// Answers null for a page outside 0 to kHomeTileCount-1, so callers may pass an unchecked number.
HomeToolButton* QVHomepage::tile(int page) const {
  return page >= 0 && page < kHomeTileCount ? m_tiles[static_cast<size_t>(page)] : nullptr;
}

void QVHomepage::openPage(int page) { emit openPageRequest(page); }

void QVHomepage::showInfo(int page) {
  // Id 0 stands for no description. The test below looks at the label's text instead of the id, so
  // an id that the language file lacks hides the line as well.
  const int id = homeTileHoverTextId(page);
  m_infoLabel->setText(id ? LoadStringFromID(id) : QString());
  // No icon without a text (the e-map tile has none).
  const bool text = !m_infoLabel->text().isEmpty();
  m_infoButton->setVisible(text);
  m_infoLabel->setVisible(text);
}

void QVHomepage::clearInfo(int /*page*/) {
  // The old text stays in the hidden label; showInfo replaces it before showing the label again.
  m_infoButton->hide();
  m_infoLabel->hide();
}

void QVHomepage::OnUserChangeResponse() { CheckBasePermission(); }

/*
 * Loads the general tab from the settings store and the current account, then reports the state of
 * its controls through getters. init sets texts, values and visibility and connects the tooltip
 * slots last, so filling the lists does not trigger them. InitText then deals with the GPU row
 * alone. Check boxes hidden by an edition flag still load their stored value, so their getters
 * return that value and not a blank state.
 */
#include "settingspages/Widget_Config_General.h"

#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/services/qvGpuDec.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settingspages/QVLanguageList.h"
#include "ui_Widget_Config_General.h"

namespace {
// The range text "0~32" in InitText is written out separately and has to change together with this
// limit.
constexpr int kGpuCountMax = 32;
}  // namespace

Widget_Config_General::Widget_Config_General(QWidget* parent)
    : QWidget(parent), ui(new Ui::Widget_Config_General), m_settings(QVAppSettings::instance()) {
  ui->setupUi(this);
  init();
  InitText();
}

// The form struct has no Qt parent, unlike the widgets it points to, so it needs its own delete.
Widget_Config_General::~Widget_Config_General() { delete ui; }

QString Widget_Config_General::InitLanguage(int bitIndex) { return QVLanguageList::text(bitIndex); }

void Widget_Config_General::init() {
  ui->languagelabel->setText(coreText(891));
  ui->viewlabel_2->setText(coreText(898));
  ui->m_pLabDefailtStream->setText(coreText(899));
  ui->m_pRadioBtnMain->setText(coreText(839));
  ui->m_pRadioBtnSub->setText(coreText(840));
  ui->mAutoOpensound->setText(coreText(900));
  ui->logincheckBox->setText(coreText(901));
  ui->statuecheckBox->setText(coreText(902));
  ui->autoLivecheckBox->setText(coreText(903));
  ui->streamcheckBox->setText(coreText(904));
  ui->substreamCheckBox->setText(coreText(905));

  // Tests for type 1 alone, whereas InitText drops the GPU row for every non-zero login type.
  if (QVSessionState::loginType() == 1) {
    ui->viewlabel_2->hide();
    ui->logKTimecomboBox->hide();
    ui->logincheckBox->hide();
    ui->statuecheckBox->hide();
  }

  const unsigned mask = m_settings->languageMask.value();
  const unsigned current = m_settings->languageCurrent.value();
  ui->languagelabel->setMinimumWidth(245);
  ui->viewlabel_2->setMinimumWidth(245);
  QVLanguageList::fill(ui->languagecomboBox, mask, current);

  // The position in this list is the value itself: LogKTime returns the index, and the stored
  // index is applied unchanged below. Reordering these entries would change the meaning of values
  // already stored.
  ui->logKTimecomboBox->addItem(coreText(161));
  ui->logKTimecomboBox->addItem(coreText(101));
  ui->logKTimecomboBox->addItem(coreText(160));
  // A stored index outside the list leaves the first entry.
  const int keeping = m_settings->logKeepingTime.value();
  if (keeping >= 0 && keeping < ui->logKTimecomboBox->count()) ui->logKTimecomboBox->setCurrentIndex(keeping);

  // The sound option stays hidden in every mode and edition; Save still
  // writes the value it carries.
  ui->mAutoOpensound->setChecked(m_settings->autoOpenSound.value());
  ui->mAutoOpensound->hide();

  // The flag comes from the account and not from the settings store; without a current account the
  // box keeps the state the form gave it.
  if (const QVUser* user = Model_ServiceLocator::getCurUser()) ui->logincheckBox->setChecked(user->AutoLogin);

  ui->statuecheckBox->setChecked(m_settings->liveViewStatus.value());
  if (m_settings->edition(QVEditionFlag::hideLiveViewStatusOption)) ui->statuecheckBox->hide();
  ui->autoLivecheckBox->setChecked(m_settings->autoLive.value());
  ui->autoLivecheckBox->setVisible(m_settings->edition(QVEditionFlag::showAutoConnectOption));
  ui->streamcheckBox->setChecked(m_settings->autoSwitch.value());
  ui->streamcheckBox->setVisible(m_settings->edition(QVEditionFlag::showAutoSwitchOption));
  ui->substreamCheckBox->setChecked(m_settings->subStream.value());
  ui->substreamCheckBox->setVisible(m_settings->edition(QVEditionFlag::showSubstreamOption));

  const bool streamChoice = m_settings->edition(QVEditionFlag::showDefaultStreamChoice);
  ui->m_pLabDefailtStream->setVisible(streamChoice);
  ui->m_pRadioBtnMain->setVisible(streamChoice);
  ui->m_pRadioBtnSub->setVisible(streamChoice);
  // Only a stored 1 selects the sub stream; any other number, such as 0 or 5, falls to the main
  // stream.
  if (streamChoice) {
    if (m_settings->liveDefaultStream.value() == 1) ui->m_pRadioBtnSub->setChecked(true);
    else ui->m_pRadioBtnMain->setChecked(true);
  }

  // Connected after the lists are filled and selected, so these tooltips first appear when the
  // selection changes.
  connect(ui->languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int index) { Languageboxtip(ui->languagecomboBox->itemText(index)); });
  connect(ui->logKTimecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int index) { LogKTimeboxtip(ui->logKTimecomboBox->itemText(index)); });
}

// Hides the GPU row first, so the early return leaves it hidden; it comes back only in account
// mode with GPU decoding supported.
void Widget_Config_General::InitText() {
  ui->spinBox_GPUNumber->setRange(0, kGpuCountMax);
  ui->spinBox_GPUNumber->hide();
  ui->label_GPU->hide();
  ui->label_num->hide();
  if (QVSessionState::loginType() != 0 || !qvGpuDec::isSupportGpuDec()) return;
  ui->label_GPU->setText(coreText(990));
  ui->label_num->setText(QStringLiteral("0~32"));
  ui->spinBox_GPUNumber->show();
  ui->label_GPU->show();
  ui->label_num->show();
  // The range set above clamps the stored number: 40 would show as 32 and -1 as 0.
  ui->spinBox_GPUNumber->setValue(m_settings->gpuNumber.value());
}

unsigned Widget_Config_General::language(QString& code) const {
  return QVLanguageList::language(ui->languagecomboBox, code);
}

int Widget_Config_General::LogKTime() const { return ui->logKTimecomboBox->currentIndex(); }

int Widget_Config_General::liveDefaultStream() const { return ui->m_pRadioBtnMain->isChecked() ? 0 : 1; }

int Widget_Config_General::GpuNumSave() const { return ui->spinBox_GPUNumber->value(); }

bool Widget_Config_General::enableAutoOpensound() const { return ui->mAutoOpensound->isChecked(); }

bool Widget_Config_General::autologin() const { return ui->logincheckBox->isChecked(); }

bool Widget_Config_General::liveViewStatus() const { return ui->statuecheckBox->isChecked(); }

bool Widget_Config_General::autoLiveStatus() const { return ui->autoLivecheckBox->isChecked(); }

bool Widget_Config_General::autoSwitchStream() const { return ui->streamcheckBox->isChecked(); }

bool Widget_Config_General::substream() const { return ui->substreamCheckBox->isChecked(); }

void Widget_Config_General::setAutologin(bool on) { ui->logincheckBox->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

// Changes controls only, hidden ones included, so a getter called afterwards returns the default
// even for an option the edition does not show.
void Widget_Config_General::setDefault() {
  const unsigned mask = m_settings->languageMask.value();
  // An empty list has no position to select. Otherwise the mask of offered languages is needed to
  // turn the default language into a list position.
  if (ui->languagecomboBox->count())
    ui->languagecomboBox->setCurrentIndex(QVLanguageList::position(mask, m_settings->languageDefault.value()));
  ui->logKTimecomboBox->setCurrentIndex(0);
  ui->mAutoOpensound->setChecked(false);
  ui->logincheckBox->setChecked(false);
  // On by default, but off in an edition that hides the option.
  ui->statuecheckBox->setChecked(!m_settings->edition(QVEditionFlag::hideLiveViewStatusOption));
  ui->autoLivecheckBox->setChecked(false);
  ui->streamcheckBox->setChecked(true);
  // The main and sub buttons exclude each other, so liveDefaultStream returns 1 after this.
  ui->m_pRadioBtnSub->setChecked(true);
}

void Widget_Config_General::Languageboxtip(const QString& text) { ui->languagecomboBox->setToolTip(text); }

void Widget_Config_General::LogKTimeboxtip(const QString& text) { ui->logKTimecomboBox->setToolTip(text); }

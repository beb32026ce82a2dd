/*
 * Sets up the pop-up's widgets and converts between its five rows and five byte values. The lists
 * of buttons, sliders and spin boxes share one order, colour to sharpness, and setRgbValue relies
 * on it to pair a value with its row. Slider changes leave as a request signal without values; the
 * receiver fetches them with getRgbValue.
 */
#include "preview/tree/PreviewRgbPanel.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "core/services/QVTextSource.h"
#include "ui_PreviewRgbPanel.h"

namespace {
constexpr int kTextReady = 854;
constexpr int kTextApply = 853;
constexpr int kTextDefault = 922;
}  // namespace

PreviewRgbPanel::PreviewRgbPanel(QWidget* parent) : QFrame(parent), m_ui(new Ui::PreviewRgbPanel) {
  m_ui->setupUi(this);
  // As a pop-up window the panel closes when the user clicks outside it.
  setWindowFlags(Qt::Popup);
  m_ui->m_pInfoLabel->setText(coreText(kTextReady));
  m_ui->m_pApplyBtn->setText(coreText(kTextApply));
  m_ui->m_pDefaultBtn->setText(coreText(kTextDefault));
  // The row buttons now share one object name, as do the sliders, so a lookup by name cannot tell
  // them apart; use the form's members.
  for (QPushButton* button : rowButtons()) button->setObjectName(QStringLiteral("rgbIconButton"));
  for (QSlider* slider : sliders()) {
    slider->setObjectName(QStringLiteral("rgbSlider"));
    // valueChanged also fires when code sets a slider, which is why setRgbValue has to silence it.
    connect(slider, &QSlider::valueChanged, this, &PreviewRgbPanel::refreshRgbRequest);
  }
  m_ui->m_pInfoLabel->setObjectName(QStringLiteral("rgbInfoLabel"));
  m_ui->m_pApplyBtn->setObjectName(QStringLiteral("pushbutton"));
  m_ui->m_pDefaultBtn->setObjectName(QStringLiteral("pushbutton"));
  m_ui->m_pApplyBtn->hide();
  // Hidden widgets still stand in the lists and still hold a value, so the sharpness byte is read
  // and written like the others.
  m_ui->m_pSharpnessBtn->hide();
  m_ui->m_pSharpnessSlider->hide();
  m_ui->m_pSharpnessSpin->hide();
  connect(m_ui->m_pApplyBtn, &QPushButton::clicked, this, &PreviewRgbPanel::refreshRgbRequest);
  connect(m_ui->m_pDefaultBtn, &QPushButton::clicked, this, &PreviewRgbPanel::resetRgbRequest);
}

// Frees only the form's set of pointers; the widgets are children of the panel and go with it.
PreviewRgbPanel::~PreviewRgbPanel() { delete m_ui; }

QList<QPushButton*> PreviewRgbPanel::rowButtons() const {
  return {m_ui->m_pColorBtn, m_ui->m_pBrightnessBtn, m_ui->m_pContrastBtn, m_ui->m_pSaturationBtn,
          m_ui->m_pSharpnessBtn};
}

QLabel* PreviewRgbPanel::infoLabel() const { return m_ui->m_pInfoLabel; }
QPushButton* PreviewRgbPanel::applyButton() const { return m_ui->m_pApplyBtn; }
QPushButton* PreviewRgbPanel::defaultButton() const { return m_ui->m_pDefaultBtn; }

QList<QSlider*> PreviewRgbPanel::sliders() const {
  return {m_ui->m_pColorSlider, m_ui->m_pBrightnessSlider, m_ui->m_pContrastSlider, m_ui->m_pSaturationSlider,
          m_ui->m_pSharpnessSlider};
}

QList<QSpinBox*> PreviewRgbPanel::spinBoxes() const {
  return {m_ui->m_pColorSpin, m_ui->m_pBrightnessSpin, m_ui->m_pContrastSpin, m_ui->m_pSaturationSpin,
          m_ui->m_pSharpnessSpin};
}

// Reads the sliders, not the spin boxes. The casts keep the low 8 bits, so a slider must stay
// within 0 to 255: 256 would read as 0.
void PreviewRgbPanel::getRgbValue(unsigned char& colour, unsigned char& brightness, unsigned char& contrast,
                                  unsigned char& saturation, unsigned char& sharpness) const {
  colour = static_cast<unsigned char>(m_ui->m_pColorSlider->value());
  brightness = static_cast<unsigned char>(m_ui->m_pBrightnessSlider->value());
  contrast = static_cast<unsigned char>(m_ui->m_pContrastSlider->value());
  saturation = static_cast<unsigned char>(m_ui->m_pSaturationSlider->value());
  sharpness = static_cast<unsigned char>(m_ui->m_pSharpnessSlider->value());
}

void PreviewRgbPanel::setRgbValue(unsigned char colour, unsigned char brightness, unsigned char contrast,
                                  unsigned char saturation, unsigned char sharpness, unsigned char) {
  // Same order and length as sliders() and spinBoxes(): index 1 is brightness in all three. A row
  // added to the lists needs its value here too, or the loop reads past the array.
  const int values[] = {colour, brightness, contrast, saturation, sharpness};
  const QList<QSlider*> bars = sliders();
  const QList<QSpinBox*> boxes = spinBoxes();
  for (int i = 0; i < bars.size(); ++i) {
    // Lasts for one pass of the loop. A silenced slider informs nobody, so the spin box is set
    // separately.
    const QSignalBlocker quiet(bars.at(i));
    bars.at(i)->setValue(values[i]);
    boxes.at(i)->setValue(values[i]);
  }
}

void PreviewRgbPanel::setMessage(const QString& text) {
  m_ui->m_pInfoLabel->setText(text);
  // Paints now instead of at the next turn of the event loop, so the text appears even if the
  // caller then blocks the thread.
  m_ui->m_pInfoLabel->repaint();
}

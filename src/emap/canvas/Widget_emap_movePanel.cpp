/*
 * Lays out the pan and zoom controls and turns their input into signals by two routes. The fit
 * button and the slider use their own Qt signals; the other six buttons are watched by an event
 * filter, which sends one step on the press and starts the ticker. Until the release, each tick
 * calls moveContinue(), which repeats the step of the button kept in m_held. The controls and the
 * ticker must exist before createConnect() runs.
 */
#include "emap/canvas/Widget_emap_movePanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QSlider>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"
#include "emap/canvas/QVEmapGeometry.h"
#include "widgets/SSToolButton.h"

namespace {

SSToolButton* makePanelButton(QWidget* parent, const char* name) {
  auto* button = new SSToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(25, 25);
  button->setIconSize(QSize(24, 24));
  return button;
}

}  // namespace

Widget_emap_movePanel::Widget_emap_movePanel(QWidget* parent) : QWidget(parent), m_ticker(QVEmapTicker::makeQt()) {
  setObjectName(QStringLiteral("Widget_emap_movePanel"));
  setFixedSize(90, 250);
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("layoutWidget"));
  box->setGeometry(2, 2, 91, 247);
  auto* grid = new QGridLayout(box);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(1);
  grid->setContentsMargins(0, 0, 0, 0);
  m_up = makePanelButton(box, "m_pButtonTop");
  m_left = makePanelButton(box, "m_pButtonLtft");
  m_full = makePanelButton(box, "m_pButtonFull");
  m_right = makePanelButton(box, "m_pButtonRight");
  m_down = makePanelButton(box, "m_pButtonBottom");
  grid->addWidget(m_up, 0, 1);
  grid->addWidget(m_left, 1, 0);
  grid->addWidget(m_full, 1, 1);
  grid->addWidget(m_right, 1, 2);
  grid->addWidget(m_down, 2, 1);
  auto* column = new QVBoxLayout();
  column->setObjectName(QStringLiteral("verticalLayout"));
  column->setSpacing(0);
  m_larger = makePanelButton(box, "m_pSliderBarAdd");
  m_slider = new QSlider(Qt::Vertical, box);
  m_slider->setObjectName(QStringLiteral("verticalSlider"));
  m_slider->setFixedSize(25, 100);
  // Raising the minimum to 33 moves the slider from its initial 0, but nothing is connected yet,
  // so no valueChangedReq() goes out during construction.
  m_slider->setRange(kSliderMin, kSliderMax);
  m_slider->setTracking(true);
  m_slider->setTickInterval(10);
  m_smaller = makePanelButton(box, "m_pSliderbaReduce");
  // A vertical slider has its maximum at the top, so the zoom-in button belongs above it.
  column->addWidget(m_larger);
  column->addWidget(m_slider);
  column->addWidget(m_smaller);
  // The column was made without a parent; adding it to the grid hands over its ownership.
  grid->addLayout(column, 3, 1);
  init();
  createConnect();
  // Object names are overwritten on the way: the one given here to a button is replaced in init()
  // and again in setSTyle(), so the last call decides which name a style sheet sees.
  setSTyle();
}

Widget_emap_movePanel::~Widget_emap_movePanel() = default;

void Widget_emap_movePanel::init() {
  for (SSToolButton* button : {m_up, m_left, m_full, m_right, m_down, m_larger, m_smaller})
    button->setObjectName(QStringLiteral("movePanelButton"));
  m_slider->setObjectName(QStringLiteral("movePanelSlider"));
  // Without focus the slider takes no arrow keys; they stay with the widget that has it.
  m_slider->setFocusPolicy(Qt::NoFocus);
  m_slider->setTickPosition(QSlider::TicksBothSides);
}

void Widget_emap_movePanel::createConnect() {
  connect(m_full, &SSToolButton::clicked, this, [this] { emit fullScreen(); });
  // valueChanged also fires when the value is set from code, so a setSliderValue() that moves the
  // slider emits valueChangedReq() just as a drag does.
  connect(m_slider, &QSlider::valueChanged, this, &Widget_emap_movePanel::valueChangedReq);
  m_ticker->onTick([this] { moveContinue(); });
  // The fit button is left out: it acts once per click and does not repeat while held.
  for (SSToolButton* button : {m_up, m_left, m_right, m_down, m_larger, m_smaller}) button->installEventFilter(this);
}

void Widget_emap_movePanel::setSTyle() {
  const struct {
    SSToolButton* button;
    const char* picture;
  } skins[] = {{m_up, "emap/emap-move-up"},           {m_left, "emap/emap-move-left"},
               {m_full, "emap/emap-full-screen"},     {m_right, "emap/emap-move-right"},
               {m_down, "emap/emap-move-down"},       {m_larger, "emap/emap-scacle-add"},
               {m_smaller, "emap/emap-scacle-reduce"}};
  for (const auto& skin : skins) {
    // Frames of 24 pixels side by side: normal, hover, pressed, disabled.
    skin.button->setBorderImage(pngResUrl(QString::fromLatin1(skin.picture), PngSuffix::Append), 3, 24, 6, 0);
    skin.button->setObjectName(QStringLiteral("emapmovepanelbutton"));
  }
}

void Widget_emap_movePanel::setTicker(std::unique_ptr<QVEmapTicker> ticker) {
  // A repeat in progress survives the exchange: m_held is untouched, and the new ticker is started
  // if the old one was running. The new ticker must not be null, as it is used without a check.
  const bool running = m_ticker && m_ticker->isActive();
  if (m_ticker) m_ticker->stop();
  m_ticker = std::move(ticker);
  m_ticker->onTick([this] { moveContinue(); });
  if (running) m_ticker->start(kRepeatMs);
}

// A zoom of 4.0 gives 400, which the slider holds at 330. A value equal to the current one emits
// nothing, which ends an echo between the slider and its listener.
void Widget_emap_movePanel::setSliderValue(double zoom) { m_slider->setValue(QVEmapGeometry::toInt(zoom * 100)); }

void Widget_emap_movePanel::step(QObject* button) {
  if (button == m_up) emit forwordToUp();
  else if (button == m_left) emit forwordToLeft();
  else if (button == m_right) emit forwordToRight();
  else if (button == m_down) emit forwordToDown();
  else if (button == m_larger) emit larger();
  else if (button == m_smaller) emit smaller();
}

void Widget_emap_movePanel::moveContinue() {
  // Between presses m_held is null, so a call then does nothing.
  if (m_held) step(m_held);
}

bool Widget_emap_movePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // The first step goes out at once and the ticker adds the rest: a button held for 400 ms steps
    // at 0, 150 and 300 ms, three times in all.
    step(watched);
    m_held = watched;
    m_ticker->start(kRepeatMs);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    m_held = nullptr;
    m_ticker->stop();
  }
  return false;  // the buttons still show their pressed state
}

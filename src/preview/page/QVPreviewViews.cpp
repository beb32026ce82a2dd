// Saved views and tours of the live-view page: the view list on the left
// panel's view page, and the tour over the plan chooser, the tour button and
// the save-view button (hidden in device login, where neither is offered).
#include <QVBoxLayout>

#include "preview/page/QVPreview.h"
#include "preview/tour/QVPreviewTour.h"
#include "previewextras/views/PreviewViewScreenList.h"
#include "ui_QVPreview.h"

void QVPreview::connectViewsAndTours() {
  m_pListView = new PreviewViewScreenList(ui->m_pWidgetView);
  m_pListView->setObjectName(QStringLiteral("m_pListView"));
  m_pListView->setMinimumWidth(200);
  ui->verticalLayout_view->addWidget(m_pListView);

  QVPreviewTourParts parts;
  parts.grid = m_pVideoScreen;
  parts.chooser = ui->m_pComSwitch;
  parts.tourButton = ui->m_pBtnAutoSwitchScreen;
  parts.saveViewButton = ui->m_pBtnSaveView;
  parts.viewList = m_pListView;
  parts.switchScreenLayout = [this](int index) { switchScreenLayout(index); };
  parts.setSoundButtonOff = [this] { setSoundButtonOff(); };
  parts.currentLayoutIndex = [this] { return m_nCurLayoutIndex; };
  m_pTour = new QVPreviewTour(parts, this);
}

void QVPreview::stopTour() {
  if (m_pTour) m_pTour->stopTour();
}

void QVPreview::openCruiseForView(QVView* view) {
  if (m_pTour) m_pTour->openCruiseForView(view);
}

// Saved views and tours of the live-view page: the one place where they join
// the page. The form already holds their widgets ("m_pWidgetView" with its
// empty layout for the view list, "m_pComSwitch", "m_pBtnAutoSwitchScreen"
// and "m_pBtnSaveView", skinned and with their tool tips); until the views
// and the cruise plans are joined, these two do nothing and the widgets are
// not connected.
#include "preview/page/QVPreview.h"

void QVPreview::connectViewsAndTours() {}

void QVPreview::stopTour() {}

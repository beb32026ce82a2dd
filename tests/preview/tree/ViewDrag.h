// A left-button press on a view's viewport, a move by delta with the button
// held and the release, as the operator drags; the tree and list tests
// share it.
#pragma once

#include <QPoint>

class QAbstractItemView;
class QDrag;

namespace previewtest {

// The drag that the gesture started, or null when none did (the offscreen
// platform ends a drag at once; its object stays a child of the view).
QDrag* dragOnView(QAbstractItemView& view, const QPoint& start, const QPoint& delta);

}  // namespace previewtest

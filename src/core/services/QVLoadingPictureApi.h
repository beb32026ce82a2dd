// The loading picture ("Loading.bmp" beside the executable) that the main
// window reads at start: the live cells of wireless devices show it until
// their first picture. The main window registers it with the service
// registry; without the main window there is none.
#pragma once

#include <QByteArray>

class QVLoadingPictureApi {
 public:
  virtual ~QVLoadingPictureApi() = default;
  // The file's bytes; empty when it is missing.
  virtual QByteArray loadingImage() const { return QByteArray(); }
};

// Writes one group channel's row back (its TGroupChannel columns, the saved
// stream type among them), for pages that change a channel they do not own
// the table of. Device management installs it in the service registry; the
// call waits for the database thread.
#pragma once

class qvChannelData;

class QVGroupChannelStoreApi {
 public:
  virtual ~QVGroupChannelStoreApi() = default;
  // True once the row is written.
  virtual bool modChannel(const qvChannelData& channel) = 0;
};

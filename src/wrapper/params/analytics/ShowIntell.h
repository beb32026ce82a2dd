// Page 708, which intelligent functions and linkage columns a channel
// shows: read only. A query always reads the current values (the device's
// display block has no factory defaults to offer), and a save is refused
// with nothing sent, rather than answered as done.
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class ShowIntell : public SchemaPage {
 public:
  static constexpr int32_t kKey = 708;

  ShowIntell();

  int SaveAll(const std::string& data) override;
};

}  // namespace qvwrapper

/*
 * Stores what identifies a session, replacing null names with empty strings because a std::string
 * must not be built from null.
 */
#include "wrapper/sessions/base_instance.h"

base_instance::base_instance(CQVDevice* device, int32_t kind, const char* className, const char* logName,
                             int32_t reserved)
    : device_(device),
      log_name_(logName != nullptr ? logName : ""),
      reserved_(reserved),
      kind_(kind),
      name_(className != nullptr ? className : "") {}

base_instance::~base_instance() = default;

// Local recording's setup: the row of its page (page 10, "Local_Record",
// title text 1152) in the main window's page registry, not built yet.
#pragma once

class QVPageRegistry;

void registerLocalRecordPages(QVPageRegistry& pages);

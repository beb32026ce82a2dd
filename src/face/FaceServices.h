// Face recognition's setup: the row of its page (page 5, "Face_ID", title
// text 1153) in the main window's page registry, not built yet.
#pragma once

class QVPageRegistry;

void registerFacePages(QVPageRegistry& pages);

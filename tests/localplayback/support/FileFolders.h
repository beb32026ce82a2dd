// The picture and record folders of a test as the settings name them, the
// names handed out before forgotten, so that each test names its files
// afresh.
#pragma once

class QString;

namespace lptest {

// Call after the settings' home is set up; false without a settings store.
bool useFileFolders(const QString& picture, const QString& video);

}  // namespace lptest

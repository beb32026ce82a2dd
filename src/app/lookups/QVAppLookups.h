// Hands the core the application's texts and skin pictures: the core's few
// texts and pictures (channel names, event headers, tree icons) come from
// the language table and the skin lookup, not from copies of their own.
#pragma once

// Installs LoadStringFromID and ResFun::GetPngResUrlByName as the core's
// lookups; the start-up code calls it once the language file is loaded.
void installTextAndSkinLookups();

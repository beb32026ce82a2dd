// The live view's setup: the row of its page (page 0, "Mainview", title
// text 132) in the main window's page registry, and what the window shell
// calls on that page.
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerPreviewPages(QVPageRegistry& pages);
void registerPreviewServices(ServiceRegistry& registry);

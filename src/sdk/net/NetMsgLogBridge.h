// Routes the socket layer's log lines into the SDK's log: socket errors go
// to the file under the gEnableNetErr switch, diagnostics of refused
// messages keep going to standard output.
#pragma once

// Installs the bridge once; safe to call from any thread, any number of times.
void InstallNetMsgLogBridge();

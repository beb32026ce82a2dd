// Process-wide settings of the network SDK that QVNetInit and its siblings
// store: the log folder, the external P2P program path, the opaque P2P server
// information, the coding choice for logins, and the release hook of the P2P
// broker. All accessors may be called from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qvnet {

constexpr size_t kQVNetPathSize = 260;           // g_log_file_directory, gBivorP2PPath
constexpr size_t kQVNetP2PServerInfoSize = 520;  // gP2PServerInfo

// Empties the three stored blocks (QVNetInit).
void QVNetClearStoredSettings();

// Texts are cut to kQVNetPathSize - 1 characters; null stores an empty text.
void QVNetStoreLogDirectory(const char* directory);
std::string QVNetLogDirectory();
void QVNetStoreZQ2PPath(const char* path);
std::string QVNetZQ2PPath();

// Copies kQVNetP2PServerInfoSize bytes; null stores zeros.
void QVNetStoreP2PServerInfo(const void* info);
std::array<uint8_t, kQVNetP2PServerInfoSize> QVNetP2PServerInfo();

// Set by QVNetSetEncription: connections use the scrambled coding (coding
// bits 2) from their next login.
void QVNetSetScrambleRequested(bool on);
bool QVNetScrambleRequested();

// The P2P broker is created on first use by the connection code; QVNetRelease
// stops and destroys it when it exists. A hook set here (tests) runs in its
// place; null restores the broker's release.
using QVNetReleaseHook = void (*)();
void QVNetSetP2PBrokerReleaseHook(QVNetReleaseHook hook);
void QVNetRunP2PBrokerReleaseHook();

}  // namespace qvnet

/*
 * Keeps process-wide network settings in fixed-size blocks behind one mutex, while the release
 * hook sits in a separate atomic. Each store function overwrites its block under the lock, and
 * each matching getter returns a copy made under the same lock, so a reader's data stays valid
 * after a later store. The scramble choice is not held here but passed straight to DevConnection.
 */
#include "sdk/net/QVNetSettings.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/p2p/P2PBroker.h"

namespace qvnet {

namespace {

std::mutex gSettingsLock;
char g_log_file_directory[kQVNetPathSize] = {};
char gBivorP2PPath[kQVNetPathSize] = {};
uint8_t gP2PServerInfo[kQVNetP2PServerInfoSize] = {};

std::atomic<QVNetReleaseHook> gBrokerReleaseHook{nullptr};

// Copies at most size - 1 characters and always terminates the text.
void StoreText(char (&target)[kQVNetPathSize], const char* text) {
  // Callers hold gSettingsLock. Clearing the whole block first leaves no tail of a longer earlier
  // text and supplies the terminator.
  std::memset(target, 0, sizeof target);
  if (text == nullptr) return;
  // A text of 300 characters gives length 259, so byte 259 stays zero.
  const size_t length = strnlen(text, sizeof target - 1);
  std::memcpy(target, text, length);
}

}  // namespace

void QVNetClearStoredSettings() {
  std::lock_guard<std::mutex> lock(gSettingsLock);
  std::memset(g_log_file_directory, 0, sizeof g_log_file_directory);
  std::memset(gBivorP2PPath, 0, sizeof gBivorP2PPath);
  std::memset(gP2PServerInfo, 0, sizeof gP2PServerInfo);
}

void QVNetStoreLogDirectory(const char* directory) {
  std::lock_guard<std::mutex> lock(gSettingsLock);
  StoreText(g_log_file_directory, directory);
}

std::string QVNetLogDirectory() {
  std::lock_guard<std::mutex> lock(gSettingsLock);
  return std::string(g_log_file_directory);
}

void QVNetStoreZQ2PPath(const char* path) {
  std::lock_guard<std::mutex> lock(gSettingsLock);
  StoreText(gBivorP2PPath, path);
}

std::string QVNetZQ2PPath() {
  std::lock_guard<std::mutex> lock(gSettingsLock);
  return std::string(gBivorP2PPath);
}

void QVNetStoreP2PServerInfo(const void* info) {
  std::lock_guard<std::mutex> lock(gSettingsLock);
  if (info == nullptr) {
    std::memset(gP2PServerInfo, 0, sizeof gP2PServerInfo);
  } else {
    // Reads exactly 520 bytes, so the caller's block must be at least that long.
    std::memcpy(gP2PServerInfo, info, sizeof gP2PServerInfo);
  }
}

std::array<uint8_t, kQVNetP2PServerInfoSize> QVNetP2PServerInfo() {
  std::array<uint8_t, kQVNetP2PServerInfoSize> copy{};
  std::lock_guard<std::mutex> lock(gSettingsLock);
  std::copy(std::begin(gP2PServerInfo), std::end(gP2PServerInfo), copy.begin());
  return copy;
}

void QVNetSetScrambleRequested(bool on) { DevConnection::SetScrambleRequested(on); }

bool QVNetScrambleRequested() { return DevConnection::ScrambleRequested(); }

void QVNetSetP2PBrokerReleaseHook(QVNetReleaseHook hook) { gBrokerReleaseHook.store(hook); }

void QVNetRunP2PBrokerReleaseHook() {
  // One load serves both the test and the call, so a hook changed in between cannot turn into a
  // null call.
  QVNetReleaseHook hook = gBrokerReleaseHook.load();
  if (hook != nullptr) {
    hook();
  } else if (P2PBrokerIfCreated() != nullptr) {
    P2PBrokerRelease();
  }
}

}  // namespace qvnet

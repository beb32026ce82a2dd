/*
 * Builds the profile and its request guard together on the first call. Later calls return the same
 * pair, held in pointers that turn null if the object is destroyed.
 */
#include "web/host/QVWebProfile.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>

#include "web/requests/QVWebRequestGuard.h"

namespace {
QPointer<QWebEngineProfile> g_profile;
QPointer<QVWebRequestGuard> g_guard;
}  // namespace

QWebEngineProfile* QVWebProfile::profile() {
  if (g_profile) return g_profile;
  g_profile = new QWebEngineProfile(QCoreApplication::instance());
  g_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  g_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  g_profile->setSpellCheckEnabled(false);
  g_guard = new QVWebRequestGuard(g_profile);
  g_profile->setUrlRequestInterceptor(g_guard);
  return g_profile;
}

QVWebRequestGuard* QVWebProfile::guard() {
  // Called for its side effect: the guard is made along with the profile.
  profile();
  return g_guard;
}

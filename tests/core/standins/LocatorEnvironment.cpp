/*
 * Builds the locator only after the hook has run, and clears the pointer once the locator is
 * deleted.
 */
#include "core/standins/LocatorEnvironment.h"

#include "core/services/Model_ServiceLocator.h"

namespace qvtest {

void LocatorEnvironment::SetUp() {
  if (m_before) m_before();
  m_locator = new Model_ServiceLocator();
  m_locator->createUserServices();
}

void LocatorEnvironment::TearDown() {
  delete m_locator;
  m_locator = nullptr;
}

}  // namespace qvtest

/*
 * Readies simulator and home, then drives a started client to the device table, stopping at the
 * first failed step.
 */
#include "app/DeviceTableJourney.h"

#include "app/DeviceRoad.h"
#include "support/BuildPaths.h"

namespace qvtest {

void DeviceTableJourney::SetUp() {
  std::string error;
  sim = makeSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
}

// A failed assertion leaves only this function, so callers must check for a fatal failure before
// going on.
void DeviceTableJourney::startAtTable(Journey& journey) {
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  const QString why = road::addRoadDevice(journey, sim->Endpoint(), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace qvtest

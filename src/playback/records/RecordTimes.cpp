/*
 * Orders two device date-times by their first differing field, so a later day outweighs an earlier
 * hour.
 */
#include "playback/records/RecordTimes.h"

int compareDateTime(const DateTime& a, const DateTime& b) {
  const int fieldsA[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
  const int fieldsB[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
  for (int i = 0; i < 6; ++i) {
    if (fieldsA[i] < fieldsB[i]) return -1;
    if (fieldsA[i] > fieldsB[i]) return 1;
  }
  return 0;
}

/*
 * Maps a login status code to the id of its text, with the default branch giving 66 for 0 and
 * other unlisted codes.
 */
#include "device/table/EquipmentStatusText.h"

int equipmentStatusTextId(int statusCode) {
  switch (statusCode) {
    case 1: return 68;
    case 2: return 600;
    case 3: return 63;
    case 4: return 301;
    case 5: return 305;
    case 6: return 316;
    case 7: return 64;
    case 8: return 290;
    case 9: return 304;
    case 10: return 95;
    case 11: return 126;
    case 12: return 92;
    case 13: return 172;
    case 14: return 174;
    default: return 66;
  }
}

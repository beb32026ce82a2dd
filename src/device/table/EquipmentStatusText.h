// The text id that names a device's last login status in the device table's
// status tooltip.
#pragma once

// Status codes 1 to 14 of the login replies; any other code (0, never
// answered, included) reads as offline.
int equipmentStatusTextId(int statusCode);

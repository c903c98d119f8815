// Resource numbers of the animation tests' bitmaps. Plain #defines only: windres reads this file.
#pragma once

#define IDB_TEST_QUADRANTS 301
#define IDB_TEST_YELLOW 302
#define IDB_TEST_MAGENTA 303
// No bitmap has this number.
#define IDB_TEST_MISSING 399

// Resource numbers of the class layer's tests. Plain #defines only: windres reads this file.
#pragma once

#define IDD_PROBE 200         // shown as soon as it is created
#define IDD_PROBE_HIDDEN 201  // shown only once its modal loop first goes idle
#define IDD_PROBE_SMALL 202   // hidden like IDD_PROBE_HIDDEN, and smaller
#define IDD_PROBE_CHILD 203   // a child window in its parent
#define IDD_MISSING 299       // no template has this number
#define IDC_PROBE_PICTURE 1000

#define IDS_PROBE_TEXT 101
#define IDS_PROBE_EMPTY 102
#define IDS_PROBE_UNLISTED 103   // in the same block of 16 as the two above, but not listed
#define IDS_PROBE_NO_BLOCK 4000  // in a block of which no string exists

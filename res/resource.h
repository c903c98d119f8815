// Resource numbers shared by quorvane.rc and the code. Plain #defines only: windres reads this file.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_QUORVANE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_FRAME1 145
#define IDB_FRAME2 146
#define IDB_FRAME3 147
#define IDB_FRAME4 148
#define IDB_FRAME5 149
#define IDB_FRAME6 150
#define IDB_FRAME7 151
#define IDC_ANIMATION 1000

// A system-menu command, not a resource: below 0xF000 as system commands must be, low 4 bits clear.
#define IDM_ABOUTBOX 0x0010

// Controls that are never addressed by number.
#define IDC_STATIC (-1)

#pragma once
// Resource and command identifiers shared by the .rc scripts and the code.

#define IDI_TESK 111
#define IDR_MAINMENU 1000
#define IDD_MAINWINDOW 1000
#define IDR_ACCELERATORS 200

// Commands (menu, accelerators, toolbar).
#define IDM_FILE_EXIT 1010
#define IDM_BUILD_JOB 1040
#define IDM_BUILD_PROJECT 1042
#define IDM_REBUILD_PROJECT 1043
#define IDM_HELP_SHOW_ENVIRONMENT 1084

// Numbers of the File Manager extension's resources and commands. Included by its
// resource script, so #define lines only.
#ifndef LECTORIX_FMEXT_IDS_H
#define LECTORIX_FMEXT_IDS_H

// Menu commands (File Manager adds its own delta to them)
#define IDM_FMX_BROWSE 1
#define IDM_FMX_ABOUT 2

// Strings: help for command n is string n; the pop-up's own help is 100.
#define IDS_FMX_HELPBROWSE 1
#define IDS_FMX_HELPABOUT 2
#define IDS_FMX_HELPMENU 100
// Message-box texts of the Browse command.
#define IDS_FMX_CAPTION 110
#define IDS_FMX_CANTSTART 111
#define IDS_FMX_STARTING 112

// The toolbar button's picture (one 16 x 15 image)
#define IDB_FMX_BUTTON 1

#define LCXFMX_MENU "LCXFMX"
#define LCXFMX_DLG_ABOUT "ABOUT"

#endif

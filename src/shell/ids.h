// Numbers that leave the source: command ids, string ids, control ids and private
// window messages. Defined once here; the resource scripts include this file too, so
// it holds nothing but #define lines outside the RC_INVOKED guard.
#ifndef LECTORIX_IDS_H
#define LECTORIX_IDS_H

// ---- Commands (menus, accelerators, buttons and internal requests share one space) ----
#define IDM_TOGGLEMENU      100   // system menu, Ctrl+M
#define IDM_ICONONTOP       101   // system menu

#define IDM_OPEN            220
#define IDM_SAVEAS          221
#define IDM_CLOSE           222
#define IDM_LAUNCH          223
#define IDM_DELETE          224
#define IDM_PREVIOUS        225
#define IDM_NEXT            226
#define IDM_PREVKEY         227   // Ctrl+PageUp
#define IDM_NEXTKEY         228   // Ctrl+PageDown
#define IDM_PRINT           229
#define IDM_PRINTERSETUP    230
#define IDM_PAGESETUP       231
#define IDM_FILEINFO        232
#define IDM_EXIT            233
#define IDM_RECENT1         240   // 240..248: recent files 1..9
#define IDM_RECENT9         248

#define IDM_COPY            250
#define IDM_SELECTALL       251
#define IDM_EDITFILE        252

#define IDM_FIND            260
#define IDM_FINDNEXT        261
#define IDM_FINDPREV        262
#define IDM_GOTO            263

#define IDM_TEXTMODE        270
#define IDM_HEXMODE         271
#define IDM_VIEWZIP         272
#define IDM_REDISPLAYZIP    273
#define IDM_LOCK            274
#define IDM_FONTBIGGER      275
#define IDM_FONTSMALLER     276

#define IDM_SELECTFONT      280
#define IDM_PREFERENCES     281
#define IDM_CUSTOMIZEBAR    282
#define IDM_COLOURS         283
#define IDM_SETLINELEN      284
#define IDM_SAVESETTINGS    285

#define IDM_HELPINDEX       290
#define IDM_HELPKEYBOARD    291
#define IDM_HELPONHELP      292
#define IDM_ABOUT           293

#define IDM_INTERNALCLOSE   300   // close before the unzip tool runs
#define IDM_INTERNALREOPEN  301   // open CurrentPath again

// ---- Child windows of the main frame ----
#define ID_VIEW             1
#define ID_RULER            2
#define ID_STATUS           3
#define ID_BUTTONBAR        4

// ---- Timers ----
#define TIMER_AUTOSCROLL    1
#define TIMER_RIGHTCLICK    2
#define TIMER_BUBBLE        4
#define TIMER_ZIPWAIT       1

// ---- Private window messages (offsets from WM_USER = 1024) ----
#define UM_BUSY             (0x0400 + 0)
#define UM_READY            (0x0400 + 1)
#define UM_SHOWMATCH        (0x0400 + 2)
#define UM_CLEARMATCH       (0x0400 + 3)
#define UM_STATUSREFRESH    (0x0400 + 4)
#define UM_STATUSTEXT       (0x0400 + 5)
#define UM_ADDFILE          (0x0400 + 10)
#define UM_ENDFILES         (0x0400 + 11)
#define UM_SCROLLTO         (0x0400 + 12)
#define UM_ZIPDONE          (0x0400 + 13)
// Ours, outside the catalogue: the check of the file after a restore from an icon is
// posted rather than done inside WM_QUERYOPEN, where no dialog may be shown.
#define UM_REOPENCHECK      (0x0400 + 20)

// WM_COPYDATA tag carrying an "add file" hand-over from the File Manager extension:
// data = 32-bit k followed by the NUL-terminated full path.
#define LCX_COPYDATA_ADDFILE 0x4C435841   // 'LCXA'

// ---- Resource names ----
#define LCX_ICON            "LECTORIX"
#define LCX_MENU            "LECTORIX"
#define LCX_ACCEL           "LECTORIX"

#endif

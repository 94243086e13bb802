// Numbers that leave the source: command ids, string ids, control ids (base/controlids.h)
// and private window messages. Defined once here; the resource scripts include this file
// too, so it holds nothing but #define and #include lines outside the RC_INVOKED guard.
#ifndef LECTORIX_IDS_H
#define LECTORIX_IDS_H

// A table: its columns are kept as written.
// clang-format off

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
#define IDM_OPENTAB         234   // Open in New Tab
#define IDM_CLOSETAB        235   // Ctrl+W, Ctrl+F4: the tab closes
#define IDM_NEXTTAB         236   // Ctrl+Tab
#define IDM_PREVTAB         237   // Ctrl+Shift+Tab
#define IDM_RECENT1         240   // 240..248: recent files 1..9
#define IDM_RECENT9         248

#define IDM_COPY            250
#define IDM_SELECTALL       251
#define IDM_EDITFILE        252
// View menu: the encoding the text is read in, in the order of EncodingChoice.
#define IDM_ENC_AUTO        253
#define IDM_ENC_ANSI        254
#define IDM_ENC_OEM         255
#define IDM_ENC_EBCDIC      256
#define IDM_ENC_UTF8        257
#define IDM_ENC_UTF16LE     258
#define IDM_ENC_UTF16BE     259

#define IDM_FIND            260
#define IDM_FINDNEXT        261
#define IDM_FINDPREV        262
#define IDM_GOTO            263
#define IDM_FINDALL         264   // the match list
#define IDM_GOTOTIME        265   // the first line at or after a time
#define IDM_LISTEXCLUDE     266   // keys of the match list: its "Lines that do not match" box
#define IDM_LISTCLOSE       267   // ... and its Close button

#define IDM_TEXTMODE        270
#define IDM_HEXMODE         271
#define IDM_VIEWZIP         272
#define IDM_REDISPLAYZIP    273
#define IDM_LOCK            274
#define IDM_FONTBIGGER      275
#define IDM_FONTSMALLER     276
#define IDM_FOLLOW          277
#define IDM_COMPRESSEDBYTES 278   // a compressed file's own bytes, or what they hold
#define IDM_WRAP            279   // long lines shown in rows of the window's width

#define IDM_SELECTFONT      280
#define IDM_PREFERENCES     281
#define IDM_CUSTOMIZEBAR    282
#define IDM_COLOURS         283
#define IDM_SETLINELEN      284
#define IDM_SAVESETTINGS    285
#define IDM_COLOURRULES     286   // lines coloured by what they hold

#define IDM_HELPINDEX       290
#define IDM_HELPKEYBOARD    291
#define IDM_HELPONHELP      292
#define IDM_ABOUT           293
// The marks of the Search menu, side by side (only two numbers are left among Search's own).
#define IDM_MARKLINE        294   // Ctrl+F2, or a click in the view's left margin
#define IDM_NEXTMARK        295   // F2
#define IDM_PREVMARK        296   // Shift+F2
#define IDM_CLEARMARKS      297
#define IDM_LISTMARKS       298   // Ctrl+Shift+F2: the match list lists the marked lines

#define IDM_INTERNALCLOSE   300   // close before the unzip tool runs
#define IDM_INTERNALREOPEN  301   // open the document's file again
#define IDM_SELECTFILE      302   // "Select a file" from the walked list (a right double click)
#define IDM_LISTFILTERS     307   // keys of the match list: its Filters button (the rows of patterns)
#define IDM_LISTRESUME      308   // ... and its Resume button (a stopped fill goes on)
#define IDM_TAB1            310   // 310..318: Ctrl+1..9 show tab 1..9
#define IDM_TAB9            318

// ---- Child windows of the main frame ----
#define ID_VIEW             1
#define ID_RULER            2
#define ID_STATUS           3
#define ID_BUTTONBAR        4
#define ID_MATCHLIST        5
#define ID_TABSTRIP         6

// ---- Timers ----
#define TIMER_AUTOSCROLL    1
#define TIMER_RIGHTCLICK    2
#define TIMER_BUBBLE        4
#define TIMER_ZIPWAIT       1
#define TIMER_FILEWATCH     6   // main window: the watch on the document's file
#define TIMER_HANDOVER      5   // main window: a hand-over that never ends is ended

// ---- Private window messages (offsets from WM_USER = 1024) ----
#define UM_BUSY             (0x0400 + 0)
#define UM_READY            (0x0400 + 1)
// 0x0400 + 2 and + 3 are free: a view shows a match itself (viewer/match_win.h).
#define UM_STATUSREFRESH    (0x0400 + 4)
#define UM_STATUSTEXT       (0x0400 + 5)
#define UM_ADDFILE          (0x0400 + 10)
#define UM_ENDFILES         (0x0400 + 11)
#define UM_SCROLLTO         (0x0400 + 12)
#define UM_MEMBERREADY          (0x0400 + 13)
// Ours, outside the catalogue: the check of the file after a restore from an icon is
// posted rather than done inside WM_QUERYOPEN, where no dialog may be shown.
#define UM_REOPENCHECK      (0x0400 + 20)
// Ours: files that arrived during a modal loop are applied once it has ended.
#define UM_APPLYINCOMING    (0x0400 + 21)
// Ours: a middle click on the tab strip closes the tab whose place is wParam.
#define UM_CLOSETAB         (0x0400 + 22)
// Ours: after the last session's tabs opened again, wParam of its files could not be.
#define UM_SESSIONNOTE      (0x0400 + 23)
// Ours: another start handed its files over (SingleInstance); they open from the main loop.
#define UM_INSTANCEFILES    (0x0400 + 24)

// WM_COPYDATA tag carrying an "add file" hand-over from the File Manager extension;
// the wire format is in shell/handover.h (LcxHandOverTag has the same value).
#define LCX_COPYDATA_ADDFILE 0x4C435841   // 'LCXA': the path in the sender's ANSI code page
#define LCX_COPYDATA_ADDFILEW 0x4C435857  // 'LCXW': the path in UTF-16

// ---- String table ----
// Menu help on the status line: pop-ups by position, system commands by table,
// every other command by its id - 200.
#define IDS_HELP_SYSMENU        1
#define IDS_HELP_FILEMENU       2
#define IDS_HELP_EDITMENU       3
#define IDS_HELP_SEARCHMENU     4
#define IDS_HELP_VIEWMENU       5
#define IDS_HELP_OPTIONSMENU    6
#define IDS_HELP_HELPMENU       8
#define IDS_HELP_SC_RESTORE     10
#define IDS_HELP_SC_MOVE        11
#define IDS_HELP_SC_SIZE        12
#define IDS_HELP_SC_MINIMIZE    13
#define IDS_HELP_SC_MAXIMIZE    14
#define IDS_HELP_SC_CLOSE       15
#define IDS_HELP_SC_TASKLIST    16
#define IDS_HELP_HIDEMENU       17
#define IDS_HELP_ICONONTOP      18
#define IDS_HELP_CMDBASE        200   // help text of command c is c - IDS_HELP_CMDBASE
#define IDS_HELP_OPEN           20
#define IDS_HELP_SAVEAS         21
#define IDS_HELP_CLOSE          22
#define IDS_HELP_LAUNCH         23
#define IDS_HELP_DELETE         24
#define IDS_HELP_PREVIOUS       25
#define IDS_HELP_NEXT           26
#define IDS_HELP_PRINT          29
#define IDS_HELP_PRINTERSETUP   30
#define IDS_HELP_PAGESETUP      31
#define IDS_HELP_FILEINFO       32
#define IDS_HELP_EXIT           33
#define IDS_HELP_OPENTAB        34
#define IDS_HELP_RECENT         40    // every recent-file entry
#define IDS_HELP_COPY           50
#define IDS_HELP_SELECTALL      51
#define IDS_HELP_EDITFILE       52
#define IDS_HELP_ENC_AUTO       53
#define IDS_HELP_ENC_ANSI       54
#define IDS_HELP_ENC_OEM        55
#define IDS_HELP_ENC_EBCDIC     56
#define IDS_HELP_ENC_UTF8       57
#define IDS_HELP_ENC_UTF16LE    58
#define IDS_HELP_ENC_UTF16BE    59
#define IDS_HELP_FIND           60
#define IDS_HELP_FINDNEXT       61
#define IDS_HELP_FINDPREV       62
#define IDS_HELP_GOTO           63
#define IDS_HELP_FINDALL        64
#define IDS_HELP_GOTOTIME       65
#define IDS_HELP_TEXTMODE       70
#define IDS_HELP_HEXMODE        71
#define IDS_HELP_VIEWZIP        72
#define IDS_HELP_REDISPLAYZIP   73
#define IDS_HELP_LOCK           74
#define IDS_HELP_FONTBIGGER     75
#define IDS_HELP_FONTSMALLER    76
#define IDS_HELP_FOLLOW         77
#define IDS_HELP_COMPRESSEDBYTES 78
#define IDS_HELP_WRAP           79
#define IDS_HELP_SELECTFONT     80
#define IDS_HELP_PREFERENCES    81
#define IDS_HELP_CUSTOMIZEBAR   82
#define IDS_HELP_COLOURS        83
#define IDS_HELP_SETLINELEN     84
#define IDS_HELP_SAVESETTINGS   85
#define IDS_HELP_COLOURRULES    86
#define IDS_HELP_HELPINDEX      90
#define IDS_HELP_HELPKEYBOARD   91
#define IDS_HELP_HELPONHELP     92
#define IDS_HELP_ABOUT          93
#define IDS_HELP_MARKLINE       94
#define IDS_HELP_NEXTMARK       95
#define IDS_HELP_PREVMARK       96
#define IDS_HELP_CLEARMARKS     97
#define IDS_HELP_LISTMARKS      98

// Messages, prompts and texts.
#define IDS_OPENFILTER          100
#define IDS_BADLINELEN          101
#define IDS_NOCLIPMEMORY        102
#define IDS_CLIPTRUNCATED       103
#define IDS_BADGOTO             104
#define IDS_BADCOMMANDLINE      105
#define IDS_NOMATCHINGFILES     106
#define IDS_NOBUFFERS           107
#define IDS_CANTOPEN            108
#define IDS_CANTSTAT            109
#define IDS_FILECHANGED         110
#define IDS_BADMARGINS          111
#define IDS_NOPRINTER           112
#define IDS_PRINTFAILED         113
#define IDS_LOCKPROMPT          116
#define IDS_NOTFOUND            117
#define IDS_LISTTRUNCATED       118
#define IDS_SELECTING           119
#define IDS_READING             120
#define IDS_ASSOCLAUNCHFAILED   122
#define IDS_ZIPBADFORMAT        123
#define IDS_ZIPNOMEMORY         124
#define IDS_SAVEFAILED          125
#define IDS_ZIPVERSION          126
#define IDS_UNZIPNOSTART        127
#define IDS_ZIPOVERWRITE        128
#define IDS_ZIPDELETEFAILED     129
#define IDS_UNZIPNOFILE         130
#define IDS_UNZIPWAITING        131
#define IDS_UNZIPSLOW           132
#define IDS_PROGLAUNCHFAILED    133
#define IDS_HELP_LAUNCHPROGRAM  134   // menu help of Launch for a Windows program
#define IDS_DELETEFAILED        137
#define IDS_EDITORFAILED        138
#define IDS_BADTABSIZE          139
#define IDS_CANTREOPEN          140
#define IDS_FILEDELETED         141
#define IDS_KIND_BASE           141   // name of file kind k is IDS_KIND_BASE + k (k 1..14)
#define IDS_KIND_WIN16PROGRAM   142
#define IDS_KIND_WIN16DLL       143
#define IDS_KIND_VXDDRIVER      144
#define IDS_KIND_WIN32DLL       145
#define IDS_KIND_WIN32PROGRAM   146
#define IDS_KIND_OS2PROGRAM1X   147
#define IDS_KIND_OS2PROGRAM2X   148
#define IDS_KIND_DOSPROGRAM     149
#define IDS_KIND_SELFEXTRACTZIP 150
#define IDS_KIND_ZIPARCHIVE     151
#define IDS_KIND_COMPRESSED     152
#define IDS_KIND_WIN64PROGRAM   153
#define IDS_KIND_COFFOBJECT     154
#define IDS_KIND_TARARCHIVE     155
#define IDS_REGION_OUTPUT       162   // colour regions 0..4: IDS_REGION_OUTPUT + region
#define IDS_REGION_RULER        163
#define IDS_REGION_MARKED       164
#define IDS_REGION_STATUS       165
#define IDS_REGION_LOCKED       166
#define IDS_REGION_FOUND        242   // the colour of every match while the match list is open
#define IDS_REGION_MARKEDLINES  243   // the colour of the lines the user marked
#define IDS_NOTAVAILABLE        167
#define IDS_PROGVERSIONINFO     168
#define IDS_IMPORTEDDLLS        169
#define IDS_GOTOOFFSETPROMPT    170
#define IDS_GOTOLINEPROMPT      171
#define IDS_HIDEMENUBAR         172
#define IDS_KEEPICONONTOP       173
#define IDS_STATUSPOSITION      174
#define IDS_STATUSFILECOUNT     175
#define IDS_DETAILSSHOW         176
#define IDS_DETAILSHIDE         177
#define IDS_ATTR_READONLY       178
#define IDS_ATTR_ARCHIVE        179
#define IDS_ATTR_SYSTEM         180
#define IDS_ATTR_HIDDEN         181
#define IDS_HEADERFONTCAPTION   182
#define IDS_INDICATORLINE       183
#define IDS_INDICATOROFFSET     184
#define IDS_BODYFONTCAPTION     185
#define IDS_SEARCHING           186
#define IDS_COUNTING            187
#define IDS_ZIPDAMAGED          189
#define IDS_ZIPUNSAFENAME       190
#define IDS_ZIPENCRYPTED        191
#define IDS_ZIPMETHOD           192
#define IDS_ZIPNOSPACE          193
#define IDS_UNZIPPROGRESS       194
#define IDS_STATUSFOLLOWLINES   195
#define IDS_STATUSFOLLOWBYTES   196
#define IDS_FILERELOADED        197
#define IDS_PRINTPAGE           198
#define IDS_PRINTDOCNAME        199
#define IDS_ZIPLISTGROUP        200
#define IDS_ZIPLISTGROUPONE     210
#define IDS_ZIPNOFILES          211   // an archive with no member to list
#define IDS_NOWINDOWS           201
#define IDS_FOLLOWWAITING       215
#define IDS_COMPRESSEDDAMAGED   230
#define IDS_COMPRESSEDNOFOLLOW  231
#define IDS_COMPRESSEDCHECK     232
#define IDS_COMPRESSEDCHECKCUT  233
#define IDS_COMPRESSEDWINDOW    234
#define IDS_DECOMPRESSING       235
#define IDS_BADPATTERN          240
#define IDS_LINESSKIPPED        241
// The colour rules: the status line's note on patterns skipped, and the dialog's texts.
#define IDS_COLOURRULESBAD      238
#define IDS_COLOURRULEEMPTY     239
#define IDS_RULE_LINE           720   // the list's line of a rule: "Line: %s"
#define IDS_RULE_MATCHES        721
#define IDS_RULE_OFF            722
#define IDS_RULE_SAMPLE         723
// A tar archive's list: its group, where it stops, a member that cannot be viewed.
#define IDS_TARLISTGROUP        740
#define IDS_TARLISTGROUPONE     741
#define IDS_TARNOFILES          742
#define IDS_TARCUT              743
#define IDS_TARCHECKSUM         744
#define IDS_TARBADHEADER        745
#define IDS_TARTOOMANY          746
#define IDS_TARNOTVIEWABLE      747
#define IDS_TARCUTMEMBER        748
#define IDS_COLOURNAME_DEFAULT  700   // 700: the window's own colour; 701..716: palette 0..15
// Next Mark and Previous Mark on the status line.
#define IDS_NOMARKS             244
#define IDS_MARKSWRAPPEDNEXT    245
#define IDS_MARKSWRAPPEDPREV    246
#define IDS_LISTMARKEDCOUNT     247   // the match list's heading over the marked lines
#define IDS_LISTMARKEDONE       249
#define IDS_LISTMATCHCOUNT      260   // the match list's heading
#define IDS_LISTNOMATCHCOUNT    261
#define IDS_LISTSEARCHING       262
#define IDS_LISTSTOPPED         263
#define IDS_LISTSKIPPED         264
#define IDS_LISTEXCLUDE         265
#define IDS_LISTCLOSE           266
#define IDS_LISTCOPY            267
#define IDS_LISTSAVE            268
#define IDS_LISTMATCHONE        270   // the heading's words for one line
#define IDS_LISTNOMATCHONE      271
#define IDS_LISTSKIPPEDONE      272
// The match list's rows of patterns: its buttons and the Filters dialog's list.
#define IDS_LISTFILTERS         320
#define IDS_LISTRESUME          321
#define IDS_FILTERINCLUDE       322
#define IDS_FILTEREXCLUDE       323
#define IDS_FILTERON            324
#define IDS_FILTEROFF           325
#define IDS_FILTERREGEX         326
#define IDS_FILTERCASE          327
#define IDS_FILTERHEX           328
#define IDS_LISTFILTERSCOUNT    329   // the Filters button with the number of rows on
#define IDS_LISTFINDNOTFOUND    330   // Find in the list's rows found nothing
#define IDS_TABNOFILE           286   // the name of a tab that shows no file
#define IDS_SESSIONMISSING      287   // files of the last session that did not open again
#define IDS_SESSIONMISSINGONE   288
// The menu of a tab (a right click on the strip), and its tooltip's size line.
#define IDS_TABMENUCLOSE        295
#define IDS_TABMENUCLOSEOTHERS  296
#define IDS_TABMENUCOPYPATH     297
#define IDS_TABMENUOPENFOLDER   298
#define IDS_SETTINGSNOTSAVED    250
// Go to Time, the status line's time and File Information's times.
#define IDS_GOTOTIMEPROMPT      280
#define IDS_BADGOTOTIME         281
#define IDS_NOLINETIMES         282
#define IDS_TIMENOTFOUND        283
#define IDS_SEEKINGTIME         284

// Button-bar bubble texts: button n has IDS_BUBBLE_BASE + n.
#define IDS_BUBBLE_BASE         500
#define IDS_BUBBLE_OPEN         500
#define IDS_BUBBLE_PREVIOUS     501
#define IDS_BUBBLE_NEXT         502
#define IDS_BUBBLE_PRINT        503
#define IDS_BUBBLE_FILEINFO     504
#define IDS_BUBBLE_COPY         505
#define IDS_BUBBLE_FIND         506
#define IDS_BUBBLE_FINDNEXT     507
#define IDS_BUBBLE_TEXTMODE     508
#define IDS_BUBBLE_HEXMODE      509
#define IDS_BUBBLE_VIEWZIP      510
#define IDS_BUBBLE_SELECTFONT   511
#define IDS_BUBBLE_COLOURS      512
#define IDS_BUBBLE_HELPINDEX    513
#define IDS_BUBBLE_LAUNCH       514
#define IDS_BUBBLE_REDISPLAYZIP 515
#define IDS_BUBBLE_CLOSE        516
#define IDS_BUBBLE_EXIT         517
#define IDS_BUBBLE_GOTO         518
#define IDS_BUBBLE_EDITFILE     519
#define IDS_BUBBLE_DELETE       520
#define IDS_BUBBLE_LOCK         521
#define IDS_BUBBLE_FONTBIGGER   522
#define IDS_BUBBLE_FONTSMALLER  523
#define IDS_BUBBLE_FOLLOW       524
#define IDS_BUBBLE_FINDALL      525
#define IDS_BUBBLE_WRAP         526
#define IDS_BUBBLE_LAST         526

// ---- Dialog controls: base/controlids.h ----
#include "base/controlids.h"

// ---- Help contexts (topics in helpmap.h) ----
#define HELPCTX_PREFERENCES     100
#define HELPCTX_CUSTOMIZEBAR    200
#define HELPCTX_INDEX           290
#define HELPCTX_KEYBOARD        291
#define HELPCTX_HELPONHELP      292
#define HELPCTX_PAGESETUP       300
#define HELPCTX_PRINT           365

// ---- Resource names ----
// LCX_WIDE(LCX_MENU) is the name as the wide calls take it.
#define LCX_WIDE_(name)     L##name
#define LCX_WIDE(name)      LCX_WIDE_(name)
#define LCX_ICON            "LECTORIX"
#define LCX_MENU            "LECTORIX"
#define LCX_ACCEL           "LECTORIX"
#define LCX_BUTTONBITMAP    1           // the button strip: a picture of 26 x 21 per button
#define LCX_DLG_ABOUT       "ABOUTBOX"
#define LCX_DLG_BTNBAR      "BTNBAR"
#define LCX_DLG_COLOURS     "COLOURS"
#define LCX_DLG_COLOURRULES "COLOURRULES"
#define LCX_DLG_CONFIRMDEL  "CONFIRMDEL"
#define LCX_DLG_FILTERS     "FILTERS"
#define LCX_DLG_FIND        "FIND"
#define LCX_DLG_FINFO       "FINFO"
#define LCX_DLG_GOTO        "GOTO"
#define LCX_DLG_GOTOTIME    "GOTOTIME"
#define LCX_DLG_PAGESETUP   "PAGESETUP"
#define LCX_DLG_OPENEXTRA   "OPENEXTRA"   // the Open dialog's own part (a child template)
#define LCX_DLG_PREFER      "PREFER"
#define LCX_DLG_PRINTSTATUS "PRINTDLGBOX"
#define LCX_DLG_PRINTIT     "PRINTIT"
#define LCX_DLG_SELECTLIST  "SELECTLIST"
#define LCX_DLG_SETLEN      "SETLEN"
#define LCX_DLG_ZIPLIST     "ZIPLIST"
#define LCX_DLG_TARLIST     "TARLIST"
#define LCX_DLG_ZIPWAIT     "ZIPWAIT"

// clang-format on

#endif

// The numbers of the dialogs' controls, one section a dialog. Part of the numbers that
// leave the source (base/ids.h includes it, and so do the resource scripts through it):
// nothing but #define lines.
#ifndef LECTORIX_CONTROLIDS_H
#define LECTORIX_CONTROLIDS_H

// A table: its columns are kept as written.
// clang-format off

// ---- Dialog controls (1 = OK, 2 = Cancel as usual) ----
#define IDC_HELPBUTTON          998   // "&Help" of every dialog that has one

// CONFIRMDEL
#define IDC_DEL_PATH            330
#define IDC_DEL_ICON            331

// PRINTDLGBOX
#define IDC_PRS_TITLE           340
#define IDC_PRS_PAGE            341

// FIND
#define IDC_FIND_TEXT           350
#define IDC_FIND_HEX            351
#define IDC_FIND_FORWARDS       352
#define IDC_FIND_BACKWARDS      353
#define IDC_FIND_ENTIRE         354
#define IDC_FIND_CURRENT        355
#define IDC_FIND_MATCHCASE      356
#define IDC_FIND_SCROLLTO       357
#define IDC_FIND_TOP            358
#define IDC_FIND_MIDDLE         359
#define IDC_FIND_REGEX          360
#define IDC_FIND_ALL            348

// PRINTIT
#define IDC_PRT_ENTIRE          360
#define IDC_PRT_SELECTION       361
#define IDC_PRT_DEFFONT         362
#define IDC_PRT_FORMFEEDS       363
#define IDC_PRT_WRAP            364
#define IDC_PRT_HEADERS         365
#define IDC_PRT_PRINTERSETUP    366
#define IDC_PRT_PAGESETUP       367
#define IDC_PRT_PRINTER         368

// COLOURS: colour buttons IDC_COL_FIRST + palette index
#define IDC_COL_FIRST           300
#define IDC_COL_LAST            315
#define IDC_COL_REGION          320
#define IDC_COL_SAMPLE          321
#define IDC_COL_FOREGROUND      322
#define IDC_COL_BACKGROUND      323

// FILTERS (the match list's rows of patterns)
#define IDC_FLT_LIST            860
#define IDC_FLT_TEXT            861
#define IDC_FLT_INCLUDE         862
#define IDC_FLT_EXCLUDE         863
#define IDC_FLT_ON              864
#define IDC_FLT_REGEX           865
#define IDC_FLT_CASE            866
#define IDC_FLT_ADD             867
#define IDC_FLT_REMOVE          868
#define IDC_FLT_UP              869
#define IDC_FLT_DOWN            870

// GOTO
#define IDC_GOTO_PROMPT         380
#define IDC_GOTO_TARGET         381

// GOTOTIME
#define IDC_GOTOTIME_PROMPT     384
#define IDC_GOTOTIME_TARGET     385

// SETLEN
#define IDC_SETLEN_VALUE        390

// ZIPLIST
#define IDC_ZIP_TOTALGROUP      103
#define IDC_ZIP_COMPRESSED      400
#define IDC_ZIP_UNCOMPRESSED    401
#define IDC_ZIP_LISTGROUP       402
#define IDC_ZIP_LIST            403
#define IDC_ZIP_VERSION         404
#define IDC_ZIP_VIEW            405
#define IDC_ZIPWAIT_PROGRESS    406

// FINFO
#define IDC_FI_PATH             410
#define IDC_FI_SIZE             411
#define IDC_FI_TYPE             412
#define IDC_FI_LINES            413
#define IDC_FI_DATE             414
#define IDC_FI_TIME             415
#define IDC_FI_ATTRIBUTES       416
#define IDC_FI_CUTLINE          417
#define IDC_FI_DESCRIPTION      418
#define IDC_FI_VERSION          419
#define IDC_FI_COMPANY          420
#define IDC_FI_IMPORTS          421
#define IDC_FI_MORE             422
#define IDC_FI_GROUP            423
#define IDC_FI_BUILD            424
#define IDC_FI_LINKED           425
#define IDC_FI_BUILDLABEL       426
#define IDC_FI_LINKEDLABEL      427
#define IDC_FI_FIRSTTIME        470   // the first and last time of the lines, and the span
#define IDC_FI_LASTTIME         471
#define IDC_FI_TIMESPAN         472

// PAGESETUP
#define IDC_PS_LEFT             430
#define IDC_PS_TOP              431
#define IDC_PS_BOTTOM           432
#define IDC_PS_RIGHT            433
#define IDC_PS_HEADER           434
#define IDC_PS_FOOTER           435
#define IDC_PS_USEHEADFONT      437
#define IDC_PS_HEADFONT         438
#define IDC_PS_USEBODYFONT      440
#define IDC_PS_BODYFONT         441

// SELECTLIST
#define IDC_SEL_LIST            600
#define IDC_SEL_PATH            601
#define IDC_SEL_TYPE            602
#define IDC_SEL_DATE            603
#define IDC_SEL_SIZE            604
#define IDC_SEL_ATTRIBUTES      605
#define IDC_SEL_DETAILS         606
#define IDC_SEL_CUTLINE         607

// PREFER
#define IDC_PREF_EBCDIC         800
#define IDC_PREF_OEMTOANSI      801
#define IDC_PREF_EXPANDTABS     810
#define IDC_PREF_TABSIZE        811
#define IDC_PREF_RULER          820
#define IDC_PREF_SCROLLBARS     821
#define IDC_PREF_STATUSLINE     822
#define IDC_PREF_BUTTONBAR      823
#define IDC_PREF_EDITOR         830
#define IDC_PREF_MINONLAUNCH    831
#define IDC_PREF_LOADONDELETE   832
#define IDC_PREF_AUTOZIP        833
#define IDC_PREF_MAXLAUNCH      834
#define IDC_PREF_MAXTEXTSIZE    835
#define IDC_PREF_RESTORETABS    836
#define IDC_PREF_SINGLEINSTANCE 841
#define IDC_PREF_KEEPMARKS      842

// OPENEXTRA: the Open dialog's own part
#define IDC_OPEN_NEWTAB         840

// COLOURRULES
#define IDC_CR_LIST             860
#define IDC_CR_TEXT             861
#define IDC_CR_REGEX            862
#define IDC_CR_MATCHCASE        863
#define IDC_CR_WHOLELINE        864
#define IDC_CR_MATCHES          865
#define IDC_CR_FORE             866
#define IDC_CR_BACK             867
#define IDC_CR_ENABLED          868
#define IDC_CR_NEW              869
#define IDC_CR_DELETE           870
#define IDC_CR_UP               871
#define IDC_CR_DOWN             872
#define IDC_CR_PRESET           873
#define IDC_CR_SAMPLE           874

// BTNBAR
#define IDC_BB_AVAILABLE        102
#define IDC_BB_ONBAR            103
#define IDC_BB_ADD              104
#define IDC_BB_REMOVE           105
#define IDC_BB_UP               106
#define IDC_BB_DOWN             107
#define IDC_BB_BUBBLES          108

// clang-format on

#endif

// Opens one file-list entry just long enough to describe it in the details panel.
#include "shell/filedetails_win.h"

#include <memory>
#include <string>

#include "document/associations_win.h"
#include "document/filedetails.h"
#include "document/filesource.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"

// Shows the entry at 0-based index; the file list itself counts from 1.
void ShowFileDetails(HWND dialog, const FileList& files, int index) {
    std::string path;
    FileDetailsText text;
    // When no entry has this number, text keeps its default and the five controls below are
    // emptied.
    if (FileListGet(files, index + 1, path)) {
        std::unique_ptr<FileSource> file = MakeFileSource();
        FileStat st;
        const bool opened = file->Open(path.c_str());
        // The file is only statted once it has opened.
        const bool statted = opened && file->Stat(path.c_str(), st);
        // A step that failed passes null, so the details are described from what did succeed.
        text =
            DescribeFileDetails(path, opened ? file.get() : nullptr, statted ? &st : nullptr, Intl, FileAssociations());
        file->Close();
    }
    SetItemText(dialog, IDC_SEL_PATH, text.Path);
    SetItemText(dialog, IDC_SEL_TYPE, text.Type);
    SetItemText(dialog, IDC_SEL_DATE, text.LastChange);
    SetItemText(dialog, IDC_SEL_SIZE, text.Size);
    SetItemText(dialog, IDC_SEL_ATTRIBUTES, text.Attributes);
}

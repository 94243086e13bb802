/*
 * Turns the document state into menu and button enablement: RuleHolds answers each command rule
 * with a test over the flags of DocumentMenuInputs, and ItemEnabled chooses which of a row's two
 * rules applies.
 */
#include "shell/menustate.h"

bool RuleHolds(CommandRule rule, const DocumentMenuInputs& in) {
    const bool open = in.documentOpen;
    switch (rule) {
    case CommandRule::None:
        return false;
    case CommandRule::Always:
        return true;
    case CommandRule::Document:
        return open;
    case CommandRule::Selection:
        return in.selectionExists;
    case CommandRule::Launchable:
        return open && in.launchable;
    case CommandRule::Deletable:
        return open && !in.archiveMemberShown;   // never delete our own extracted copy
    case CommandRule::Editable:
        return open && !in.editorNameEmpty;
    case CommandRule::PreviousFile:
        return in.prevAvailable;
    case CommandRule::NextFile:
        return in.nextAvailable;
    case CommandRule::Match:
        return in.matchExists;
    case CommandRule::ListsLines:
        return open && !in.hexMode;
    case CommandRule::Archive:
        return in.isArchive;
    case CommandRule::ArchiveMember:
        return in.archiveMemberShown;
    case CommandRule::Lockable:
        // Locking needs an open text document shown as text, not in hex mode.
        return open && in.isText && !in.hexMode;
    case CommandRule::Compressed:
        return open && in.compressed;
    case CommandRule::TextMode:
        return !in.hexMode;
    case CommandRule::HexMode:
        return in.hexMode;
    case CommandRule::StoredBytes:
        return open && in.compressed && in.storedBytesShown;
    case CommandRule::Wrapped:
        return in.wrapLines;
    }
    // Reached only for a value outside the listed rules, such as an integer cast to CommandRule.
    return false;
}

bool ItemEnabled(const CommandRow& row, const DocumentMenuInputs& in) {
    // A row whose item is None and whose applies is Document is enabled exactly while a document
    // is open.
    return RuleHolds(row.item != CommandRule::None ? row.item : row.applies, in);
}

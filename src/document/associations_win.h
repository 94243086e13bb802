// The association tables of the running program, read from the registry and WIN.INI.
#ifndef LECTORIX_DOCUMENT_ASSOCIATIONS_WIN_H
#define LECTORIX_DOCUMENT_ASSOCIATIONS_WIN_H

#include "document/associations.h"

// Builds the tables; start-up calls it once.
void LoadAssociations();
// The tables LoadAssociations built; before it, every lookup fails.
const Associations& FileAssociations();

#endif

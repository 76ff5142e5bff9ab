#pragma once

#include "file_identity.h"

// The list identity the saved-index fuzz target loads with, and its seeds are saved for: any
// known identity will do, as the file's header is compared with it field by field.
inline wb::FileIdentity FuzzListIdentity() {
    wb::FileIdentity identity;
    identity.known = true;
    identity.device = 1;
    identity.inode = 2;
    identity.size = 3;
    identity.modified = {4, 5};
    identity.changed = {6, 7};
    return identity;
}

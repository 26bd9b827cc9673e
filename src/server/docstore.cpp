// The page server's way into the registry of open documents.
#include "server/docpage.h"

// Until the registry of open windows exists, no document is open.
DocumentStoreGuard::DocumentStoreGuard() {}
DocumentStoreGuard::~DocumentStoreGuard() {}

Database* documentBySerial(long serial) { return nullptr; }

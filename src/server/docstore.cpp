// The page server's way into the registry of open documents.
#include "server/docpage.h"

#include <climits>

#include "store/docmanager.h"

Database* documentBySerial(long serial) {
  if (!docManager || serial < 1 || serial > INT32_MAX) return nullptr;
  return docManager->documentById(int32_t(serial));
}

#pragma once

#include <string>

#include "server/Catalogue.h"
#include "server/store/Store.h"

namespace server {

// The notice and the version list start from the catalogue file and are then the admin
// command's to edit: they are copied into the store once, the first time a database meets a
// catalogue, and never again, so a restart does not undo an operator's change.
bool SeedStoreFromCatalogue(Store& store, const Catalogue& catalogue, std::string* error);

// Turns a catalogue notice into the stored form (every language, no date bounds).
Notice NoticeFromSeed(const NoticeSeed& seed);

}  // namespace server

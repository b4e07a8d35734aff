// The preference backup hooks.
#include "utils/PrefsBackup.h"

namespace pairs {

void PrefsBackup::ExportPrefs() {}

void PrefsBackup::ImportPrefs() {}

}  // namespace pairs

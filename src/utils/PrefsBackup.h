#pragma once
// Hooks for backing up the preferences.

namespace pairs {

// Hooks around the preference store for a backup elsewhere. The store is a file in the data
// folder that survives updates, so there is nothing to back up and both do nothing.
class PrefsBackup {
public:
    static void ExportPrefs();
    static void ImportPrefs();
};

}  // namespace pairs

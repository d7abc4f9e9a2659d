// Export, import and reset of the settings, and the common file dialog they use. GUI thread.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct Config;

// The save (save true) or open dialog for JSON files, starting on the Desktop; "" when cancelled.
std::string fileDialog(bool save, const std::string& title, const std::string& defaultName);
using fileDialogFn = std::function<std::string(bool save, const std::string& title, const std::string& defaultName)>;
// Tests replace the dialog; an empty function restores the real one.
void setFileDialogHook(fileDialogFn fn);

// Keys that never leave this PC and are never taken from a file: identities, tokens, counters,
// progress, play state, and every key that names a host, a repository or a port.
bool exportExcluded(const std::string& key);
// The export file's text: config.json's members but the excluded ones, "_orviskExport" = stamp,
// keys in ascending order, two blanks of indent, no final line break.
std::string exportText(const Config& c, const std::string& stamp);
// Reads an export text over c (excluded keys ignored); false, c unchanged, when it is no JSON
// object or a member has a value of the wrong type.
bool importOver(const std::string& text, Config& c);
// Copies the keys of a reset area ("look", "mascot", "behavior", "sound", "keys", "content", "all")
// from def into c; any other area changes nothing.
void resetKeys(Config& c, const Config& def, const std::string& area);

void exportSettings();
void importSettings();
void resetArea(const std::string& area);
// After an import or reset: fonts, main hotkey and edit fields rebuilt, panel refreshed.
void afterBigChange();

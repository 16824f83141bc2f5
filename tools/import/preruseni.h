// An import interrupted by SIGINT, SIGTERM or SIGHUP ends cleanly: the temporary files it wrote
// and the folders it made are taken away, the maps already there are left as they were, and it
// exits with 128 + the signal's number. While the new maps are being renamed into place a signal
// waits until that is done, so the maps are all old or all new.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Installs the handlers of SIGINT, SIGTERM and SIGHUP, except for those the program inherited
// as ignored. The tables below are what they take away.
void zachyt_preruseni();
// A temporary file to remove, should the run be interrupted.
void pri_preruseni_smaz(const std::string& soubor);
// Folders the run made, parents first, to remove (deepest first) should it be interrupted.
void pri_preruseni_odstran(const std::vector<std::filesystem::path>& slozky);
// The run has ended, done or failed and cleaned up: an interruption now leaves all as it is.
void pri_preruseni_nic();
// The folder's lock file this run holds, removed first should the run be interrupted; "" when it
// holds none (any more). Apart from the tables above, as the lock outlives them.
void pri_preruseni_odemkni(const std::string& zamek);

// While it lives, a signal waits; at its end a signal that came meanwhile ends the run, with
// nothing left to take away but what the tables still hold.
class TOdlozenePreruseni {
 public:
  TOdlozenePreruseni();
  ~TOdlozenePreruseni();
  TOdlozenePreruseni(const TOdlozenePreruseni&) = delete;
  TOdlozenePreruseni& operator=(const TOdlozenePreruseni&) = delete;
};

// Removes the temporary files and probes that runs no longer alive left in `slozka` (their names
// carry the run's process number).
void odstran_zbytky(const std::filesystem::path& slozka);

// What keeps unsaved edits safe outside the window: the recovery journal of a transmitter file,
// the fingerprint that tells whether the file on disk is still the one loaded, and the advisory
// lock that tells a second window that one already edits the file. All of them live in the
// user's state folder ($XDG_STATE_HOME/vysilmapa, else ~/.local/state/vysilmapa), named from the
// file's real path, so that a file reached by two names has one journal and one lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/vysilace.h"
#include "platform/rtl/exceptions.h"

// The state folder. Raises an Exception when neither XDG_STATE_HOME (absolute) nor HOME names
// one. Nothing is made.
std::string slozka_stavu();

// The path the user named made absolute through its real folder: the file's own real path when it
// exists, else its folder's with its name (a file still to be made), else the path made absolute.
std::string skutecna_cesta(const std::string& cesta);

// The size and the SHA-256 of a file's bytes, and the times and identity a quick look compares.
struct TOtisk {
  enum class TDruh : uint8_t { zadny, soubor, jiny } druh = TDruh::zadny;  // none, a file, other
  uint64_t velikost = 0;
  std::string hash;  // 64 hex digits for a file
  // The quick look: a change of these makes the hash worth reading again.
  int64_t cas_ns = 0;
  uint64_t zarizeni = 0, uzel = 0;
  // The same content: both missing, or both a file of the same size and hash.
  bool stejny_obsah(const TOtisk& o) const {
    return druh == o.druh && velikost == o.velikost && hash == o.hash;
  }
};

// The fingerprint of the file at `cesta` as it is now: zadny when nothing is there, jiny for a
// folder or anything else that is no regular file; a file that cannot be read counts as jiny.
TOtisk otisk_souboru(const std::string& cesta);
// Whether a look at the file's times, size and identity alone shows it may no longer be the one
// fingerprinted (false: certainly the same, as far as the file system tells).
bool mozna_zmenen(const TOtisk& puvodni, const std::string& cesta);

// A running process, told apart from a later one that reuses its number by its start time.
struct TProces {
  int64_t pid = 0;
  uint64_t start = 0;
  bool operator==(const TProces&) const = default;
};
TProces tento_proces();
// Whether the process still runs (a process of another user counts as running).
bool bezi(const TProces& p);

// A journal: the transmitters of a window with unsaved edits, written after every edit, undo and
// redo. The lines are kept with the bytes a save writes for them (their `surovy`) and the file's
// format, so that restoring and then saving writes what the save before the crash would have.
struct TDenik {
  // The real path of the file the edits were made to ("" for edits made before any file).
  std::string soubor;
  // The file as it was loaded (druh zadny: none, or a new file).
  TOtisk otisk;
  // The process that writes it.
  TProces vlastnik;
  // Only radek and surovy count; positions are placed again at restoring.
  std::vector<TVysilac> vysilace;
  TFormatSouboru format;
};

// A journal that cannot be read whole: what is wrong with it (windows-1250).
class EDenik : public Exception {
 public:
  using Exception::Exception;
};

// The journal's path for edits to the file at real path `soubor`, and the one of a window whose
// journal has a name of its own (a read-only window, or edits before any file; `soubor` "" then).
std::string cesta_deniku(const std::string& soubor);
std::string cesta_vlastniho_deniku(const std::string& soubor, const TProces& p);

// Writes the journal whole or not at all (a new file, synced, renamed over the old one), the
// state folder made first (private to the user). Raises EInOutError.
void zapis_denik(const std::string& cesta, const TDenik& d);
// Reads a journal whole. Raises EInOutError when it cannot be read, EDenik when it is not a
// whole journal of this program (cut short, altered, another version).
TDenik precti_denik(const std::string& cesta);
// The journals in the state folder, sorted; none when there is no folder.
std::vector<std::string> seznam_deniku();
// A journal that could not be read is renamed out of the way (".poskozeny", a number added
// when taken), never removed: its path now, "" when even that failed.
std::string odloz_denik(const std::string& cesta);
// Removes a journal; one that is not there is no error.
void odstran_denik(const std::string& cesta);

// The advisory lock of the file at real path `soubor`: a file beside its journal with the
// process that holds it. A lock whose process no longer runs is stale and counts as free.
std::string cesta_zamku(const std::string& soubor);
// The running process, other than this one, that holds the lock; none when it is free, stale or
// ours.
std::optional<TProces> drzitel_zamku(const std::string& soubor);
// Takes the lock for this process when it is free, stale or already ours: false when another
// running process holds it. `prevzit` takes it whoever holds it. Raises EInOutError when the lock
// cannot be written.
bool zamkni(const std::string& soubor, bool prevzit = false);
// Whether this process holds the lock.
bool drzim_zamek(const std::string& soubor);
// Gives up the lock when this process holds it.
void odemkni(const std::string& soubor);

// Nothing lost: the window's side of the recovery journal, the file's fingerprint and its lock
// (data/denik.h). It decides which journal the window writes after an edit, asks before a file
// is loaded (another window holds it; edits of it were left unsaved), before a save (the file
// changed on disk; another window holds it) and when the window is active again (the file
// changed with no unsaved edits), and offers at start the journals no window restored.
#pragma once

#include <optional>
#include <string>

#include "data/denik.h"
#include "ui/stav_okna.h"

// What saving a file needs first.
enum class TPredUlozenim { zapsat, jinam, zrusit };

class TObnova {
 public:
  TObnova() = default;
  // A window that ends gives up its lock; its journal stays unless konec said otherwise.
  ~TObnova();
  TObnova(const TObnova&) = delete;
  TObnova& operator=(const TObnova&) = delete;

  // What loading a file was agreed to be.
  struct TNacteni {
    std::string cesta;     // as the user named it
    std::string skutecna;  // its real path
    TOtisk otisk;          // the file as it was before it was read
    bool jen_cteni = false;
    bool prevzit = false;
    // The edits to restore once the file is loaded, and the journal they came from.
    std::optional<TDenik> obnovit;
    std::string denik;
    // A journal the user chose to throw away.
    std::string zahodit;
  };
  // Before the file at `cesta` is read: another window's lock, then a journal of it, asked about.
  // Nothing when the user cancelled the load. `vybrany`: a journal chosen at start already.
  std::optional<TNacteni> pred_nactenim(const std::string& cesta,
                                        std::optional<std::pair<std::string, TDenik>> vybrany = {});
  // The file is loaded: its lock is taken (or it is read-only), the journal thrown away is.
  void nacteno(const TNacteni& n);
  // Edits restored at start without their file: journaled under the window's own name.
  void obnoveno_bez_souboru(const std::string& denik);

  // After every edit, undo and redo: the journal written while edits are unsaved, removed once
  // there are none. A failure is reported once, not at every edit.
  void zapis(const TStavOkna& s, bool upraveno);

  // Before the transmitters go to `cesta`.
  TPredUlozenim pred_ulozenim(const std::string& cesta);
  // They went there: it is the window's file now, fingerprinted as written, locked.
  void ulozeno(const TStavOkna& s, const std::string& cesta);

  // The window is active again with no unsaved edits: whether the user wants the file, which
  // changed on disk, loaded again. Asks once for each change.
  bool nacist_znovu();

  // At start: the journals no running window writes, offered one by one until the user restores
  // one (its path and content) or none is left.
  std::optional<std::pair<std::string, TDenik>> pri_startu();

  // The window closes with its edits saved or discarded: its journal goes, its lock too.
  void konec();

  bool jen_cteni() const { return jen_cteni_; }
  // The journal the window wrote last ("" for none).
  const std::string& denik() const { return denik_; }

 private:
  std::string soubor_;  // the real path of the window's file, "" for none
  TOtisk otisk_;
  bool jen_cteni_ = false;
  bool zamceno_ = false;
  std::string denik_;
  std::string k_odstraneni_;       // restored from: removed once the window's own journal stands
  std::optional<TOtisk> otazano_;  // the change on disk last asked about
  bool chyba_hlasena_ = false;

  // Another running window took the file's lock since it was taken: this one goes on read-only,
  // and that window's process is told. A lock gone meanwhile is taken again.
  std::optional<TProces> prevzato();
};

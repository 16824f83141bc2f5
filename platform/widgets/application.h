// The application object: its title, its dialogs and the default exception handler that every
// event boundary uses.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/widgets/dialogs.h"

class QApplication;
class QTemporaryDir;
class QFont;

class TApplication {
 public:
  // The program file's name without extension.
  std::string Title() const;
  void SetTitle(std::string title) { title_ = std::move(title); }

  IDialogs& Dialogs();
  void SetDialogs(IDialogs* dialogs) { dialogs_ = dialogs; }  // not owned; null: the Qt dialogs

  // The default handler: the exception's message (windows-1250, full-stop rule, control bytes
  // made visible) in an error box captioned with the title; nothing for EAbort.
  void ShowException(const std::exception& e);

  // Runs an event handler; an exception that escapes it is shown by the default handler. Every
  // place where Qt hands us an event goes through here, so nothing crosses Qt's dispatch.
  template <class F>
  void Guard(F&& handler) {
    try {
      std::forward<F>(handler)();
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }

 private:
  std::string title_;
  IDialogs* dialogs_ = nullptr;
};

TApplication& Application();

// Moves the mouse pointer to a screen point; nothing happens where the display system refuses.
void SetCursorPos(int x, int y);

// The face that stands in for the old "MS Sans Serif": Carlito (Calibri's metrics), measured
// against the designed control sizes: every caption at character height 11 fits its control,
// and the coordinate read-outs at height 15 ("44.514") fit their 42-pixel labels, which a face
// with Arial's metrics does not.
inline constexpr const char* kDefaultFontFamily = "Carlito";
// The default face at a font height as the old library gives it: negative is the character height
// in pixels, positive a size in points.
QFont DefaultFont(int fontHeight);
// Makes the default face at height -11 the application's font; call before creating windows.
void ApplyDefaultFont(QApplication& app);
// SIGTERM, SIGHUP (the end of a session) and SIGINT end the event loop, every nested one
// included, instead of the process: what the windows hold is then given up as at a normal end
// (a lock is released; unsaved edits stay in their journal). A second signal ends the process.
void QuitOnTerminationSignals(QApplication& app);
// Reads the decimal separator again whenever Qt announces a change of the regional settings.
void InstallLocaleWatcher();

// The language of messages by the user's settings, the rule the C library follows: the first of
// LC_ALL, LC_MESSAGES, LANG that is set and not empty, as language and territory ("cs_CZ" from
// "cs_CZ.UTF-8"); empty for none, "C", "POSIX" or a name that is not a locale name.
std::string MessagesLocaleName();
// Loads Qt's own translations (qtbase) for that language, so that the open, colour and message
// dialogs speak it; the program's own texts stay as they are. True when a translation was
// loaded. A second call replaces the first one's translation.
bool InstallQtTranslations();
// Removes what InstallQtTranslations loaded.
void RemoveQtTranslations();

// Qt's own dialogs save their state (folder history, custom colours) through QSettings. The
// program keeps no settings between runs: while this object lives, those writes go to a private
// folder that is removed with it. Create it before the application object, so that it outlives
// what Qt writes at exit.
class TSettingsSandbox {
 public:
  TSettingsSandbox();
  ~TSettingsSandbox();
  TSettingsSandbox(const TSettingsSandbox&) = delete;
  TSettingsSandbox& operator=(const TSettingsSandbox&) = delete;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

// The application object: its title, its dialogs and the default exception handler that every
// event boundary uses.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "platform/widgets/dialogs.h"

class TApplication {
 public:
  // The program file's name without extension.
  std::string Title() const;
  void SetTitle(std::string title) { title_ = std::move(title); }

  IDialogs& Dialogs();
  void SetDialogs(IDialogs* dialogs) { dialogs_ = dialogs; }  // not owned; null: the Qt dialogs

  // The default handler: the exception's message (windows-1250, full-stop rule) in an error box
  // captioned with the title.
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

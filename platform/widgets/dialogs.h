// The boxes and system dialogs the window uses, behind one interface so that tests can script
// them (tests/support/scripted_dialogs.h). Texts and paths are UTF-8.
#pragma once

#include <QPageLayout>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"

class QPainter;
class QPrinter;
class QRectF;

// What the user wants done with unsaved edits before they would be lost.
enum class TSaveAnswer { Save, Discard, Cancel };

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // The open-file dialog: proposes `proposedPath` (a bare name or a full path), no file-type
  // filter, accepts a name that does not exist. Returns the chosen full path, or nothing when
  // cancelled.
  virtual std::optional<std::string> OpenFile(const std::string& proposedPath) = 0;
  // The colour dialog opened on `initial`; the accepted colour, or nothing when cancelled.
  virtual std::optional<TColor> ChooseColor(TColor initial) = 0;
  // A modal box with a question icon, the title "Confirm", the text and the buttons "&Yes"
  // (default) and "&No" (cancel, Esc, close box), those three in the user's language where the
  // message catalogue has it ("Potvrzení", "&Ano", "&Ne"). True for Yes.
  virtual bool ConfirmYesNo(const std::string& text) = 0;
  // A modal box with an error icon, an OK button and the caption.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
  // A modal box with the program's icon, the title, the text (simple HTML: paragraphs, links,
  // which open in the browser) and an OK button.
  virtual void ShowAbout(const std::string& title, const std::string& html) = 0;
  // A modal box with a question icon, the title "Potvrzení", the text and the buttons "Uložit"
  // (default), "Neukládat" and "Zrušit" (Esc, close box).
  virtual TSaveAnswer AskSave(const std::string& text) = 0;
  // A modal box with a question icon, the title "Potvrzení", the text and one button a label
  // (the first the default, the last the cancel: Esc and the close box). The index of the button
  // chosen.
  virtual int Ask(const std::string& text, const std::vector<std::string>& buttons) = 0;
  // The save-file dialog proposing `proposedPath` (a bare name or a full path); it asks before
  // overwriting a file. The chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> SaveFile(const std::string& proposedPath) = 0;
  // A small modal form titled `title`: one line edit a label, prefilled with the value of the
  // same index, and the buttons "OK" (default) and "Zrušit" (Esc, close box). The cursor starts
  // in field `focus`, its text selected (the first field for an index out of range). The texts
  // as they are when OK is chosen, one a label, or nothing when cancelled. A number of values
  // other than the number of labels raises EInvalidOperation.
  virtual std::optional<std::vector<std::string>> EditFields(
      const std::string& title, const std::vector<std::string>& labels,
      const std::vector<std::string>& values, size_t focus = 0) = 0;
  // A popup menu of `items` at the mouse pointer; the index of the item chosen, or -1 when the
  // menu was dismissed (or has no items).
  virtual int PopupMenu(const std::vector<std::string>& items) = 0;
  // The form of EditFields where a field with choices (`choices` of its index not empty) is a
  // drop-down list of them, opened on its value (the first choice when the value is none of
  // them), and gives back the text of the choice made. Fewer lists of choices than labels leave
  // the fields after them free text; more raise EInvalidOperation, as a count of values does.
  virtual std::optional<std::vector<std::string>> ChooseFields(
      const std::string& title, const std::vector<std::string>& labels,
      const std::vector<std::string>& values,
      const std::vector<std::vector<std::string>>& choices) = 0;
  // The save-file dialog of SaveFile offering file types: each filter "Name (*.ext)", the first
  // one chosen. A name typed without an extension gets the chosen type's.
  virtual std::optional<std::string> SaveFileOfType(const std::string& proposedPath,
                                                    const std::vector<std::string>& filters) = 0;
  // The print preview of a document of one page, on a printer set up with `layout`: `paint`
  // draws the page with the painter given, within the page's rectangle in the painter's units,
  // whenever the preview or the printer needs it. True once the page went to a printer.
  using PagePainter = std::function<void(QPainter&, const QRectF&)>;
  virtual bool PrintPreview(const std::string& title, const QPageLayout& layout,
                            const PagePainter& paint) = 0;

 protected:
  // The check EditFields makes before it shows anything.
  static void CheckFields(const std::vector<std::string>& labels,
                          const std::vector<std::string>& values);
  // The check ChooseFields makes before it shows anything.
  static void CheckChoices(const std::vector<std::string>& labels,
                           const std::vector<std::string>& values,
                           const std::vector<std::vector<std::string>>& choices);
};

// The real dialogs of Qt.
class QtDialogs : public IDialogs {
 public:
  std::optional<std::string> OpenFile(const std::string& proposedPath) override;
  std::optional<TColor> ChooseColor(TColor initial) override;
  bool ConfirmYesNo(const std::string& text) override;
  void ShowError(const std::string& caption, const std::string& text) override;
  void ShowAbout(const std::string& title, const std::string& html) override;
  TSaveAnswer AskSave(const std::string& text) override;
  int Ask(const std::string& text, const std::vector<std::string>& buttons) override;
  std::optional<std::string> SaveFile(const std::string& proposedPath) override;
  std::optional<std::vector<std::string>> EditFields(
      const std::string& title, const std::vector<std::string>& labels,
      const std::vector<std::string>& values, size_t focus = 0) override;
  int PopupMenu(const std::vector<std::string>& items) override;
  std::optional<std::vector<std::string>> ChooseFields(
      const std::string& title, const std::vector<std::string>& labels,
      const std::vector<std::string>& values,
      const std::vector<std::vector<std::string>>& choices) override;
  std::optional<std::string> SaveFileOfType(const std::string& proposedPath,
                                            const std::vector<std::string>& filters) override;
  bool PrintPreview(const std::string& title, const QPageLayout& layout,
                    const PagePainter& paint) override;
  // The preview's printer: the document named `title`, the layout, and for a print to a file
  // the file `title` names (less its extension, "/" made "_") with ".pdf" in the working folder
  // (Qt would propose the home folder unless the working folder lies in it). It stays on the
  // system's default printer where there is one.
  static void SetUpPrinter(QPrinter& printer, const std::string& title, const QPageLayout& layout);
 private:
  // The form of EditFields and ChooseFields.
  std::optional<std::vector<std::string>> Fields(
      const std::string& title, const std::vector<std::string>& labels,
      const std::vector<std::string>& values,
      const std::vector<std::vector<std::string>>& choices, size_t focus);
};

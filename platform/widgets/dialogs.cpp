/*
 * Shows modal Qt dialogs and returns the user's choice as plain values: a path, a colour, a
 * button's index or the texts of a form. Calls block until the dialog closes, and giving up has
 * its own result, such as nullopt, false or -1. Strings are UTF-8 outside and QString inside.
 * SaveFile is SaveFileOfType without filters; EditFields and ChooseFields check the lengths of
 * their lists and then share Fields. PrintPreview prepares its printer through SetUpPrinter and
 * carries an exception from the painting callback past Qt to its own caller.
 */
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/control_helpers.h"

namespace {

using control_helpers::FromUtf8;
using control_helpers::ToUtf8;

// Modal boxes belong to the window the user is working in.
QWidget* DialogParent() { return QApplication::activeWindow(); }

}  // namespace

std::optional<std::string> QtDialogs::OpenFile(const std::string& proposedPath) {
  // Qt's own dialog: the platform ones may refuse a name that does not exist in open mode. Its
  // own title ("Open"), which Qt's translations give in the user's language.
  QFileDialog dialog(DialogParent());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Accepts a typed name that does not exist, so the caller must be ready for a path with no file
  // behind it.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!proposedPath.empty()) dialog.selectFile(FromUtf8(proposedPath));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return ToUtf8(files.first());
}

std::optional<TColor> QtDialogs::ChooseColor(TColor initial) {
  const QColor chosen =
      QColorDialog::getColor(control_helpers::ToQColor(initial), DialogParent());
  // Cancelling the colour dialog yields an invalid colour, which is how it is told from a choice
  // of black.
  if (!chosen.isValid()) return std::nullopt;
  return control_helpers::FromQColor(chosen);
}

bool QtDialogs::ConfirmYesNo(const std::string& text) {
  // No parent: the box is centred on the screen, not on the window.
  QMessageBox box(QMessageBox::Question, FromUtf8(TrUtf8("Confirm")), FromUtf8(text),
                  QMessageBox::NoButton, nullptr);
  // Keeps Qt from taking a text with angle brackets, such as a file name, for markup.
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(FromUtf8(TrUtf8("&Yes")), QMessageBox::YesRole);
  QPushButton* no = box.addButton(FromUtf8(TrUtf8("&No")), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Esc and the close box both choose the escape button.
  box.setEscapeButton(no);
  box.exec();
  // The clicked button is compared, since exec()'s own result is not meaningful for buttons added
  // by hand. Esc counts as a click on No and gives false.
  return box.clickedButton() == yes;
}

void QtDialogs::ShowError(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, FromUtf8(caption), FromUtf8(text), QMessageBox::Ok,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDialogs::ShowAbout(const std::string& title, const std::string& html) {
  QMessageBox box(QMessageBox::NoIcon, FromUtf8(title), FromUtf8(html), QMessageBox::Ok,
                  DialogParent());
  box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
  // The text is taken as markup, so a caller has to escape any literal < or & in it. The
  // interaction flags below let the user select text and follow links.
  box.setTextFormat(Qt::RichText);
  box.setTextInteractionFlags(Qt::TextBrowserInteraction);
  box.exec();
}

TSaveAnswer QtDialogs::AskSave(const std::string& text) {
  // Centred on the screen like the confirmation box.
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("Potvrzení"), FromUtf8(text),
                  QMessageBox::NoButton, nullptr);
  box.setTextFormat(Qt::PlainText);
  // The role decides where the platform's style places a button, so the order on the screen may
  // differ from the order here; the answer is found by pointer, not by position.
  QPushButton* save = box.addButton(QString::fromUtf8("Uložit"), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QString::fromUtf8("Neukládat"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QString::fromUtf8("Zrušit"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return TSaveAnswer::Save;
  if (box.clickedButton() == discard) return TSaveAnswer::Discard;
  // Whatever is neither of the two buttons above counts as Cancel, so Esc or closing the box never
  // discards anything.
  return TSaveAnswer::Cancel;
}

// The last button is the one for giving up: of three, Esc returns 2, and Enter at once returns 0,
// the default. The index is that in `buttons`, wherever the style places the button. A single
// button is both default and escape.
int QtDialogs::Ask(const std::string& text, const std::vector<std::string>& buttons) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("Potvrzení"), FromUtf8(text),
                  QMessageBox::NoButton, nullptr);
  box.setTextFormat(Qt::PlainText);
  std::vector<QPushButton*> tlacitka;
  for (size_t k = 0; k < buttons.size(); ++k) {
    const bool cancel = k + 1 == buttons.size();
    tlacitka.push_back(box.addButton(FromUtf8(buttons[k]), cancel ? QMessageBox::RejectRole
                                                                   : QMessageBox::AcceptRole));
  }
  // Must stand before front() and back(), which are undefined for an empty vector; with no buttons
  // the box is not shown at all.
  if (tlacitka.empty()) return -1;
  box.setDefaultButton(tlacitka.front());
  box.setEscapeButton(tlacitka.back());
  box.exec();
  for (size_t k = 0; k < tlacitka.size(); ++k) {
    if (box.clickedButton() == tlacitka[k]) return static_cast<int>(k);
  }
  return static_cast<int>(tlacitka.size()) - 1;
}

std::optional<std::string> QtDialogs::SaveFile(const std::string& proposedPath) {
  // With no filters no default suffix is set, so a name typed without an extension comes back
  // without one.
  return SaveFileOfType(proposedPath, {});
}

std::optional<std::string> QtDialogs::SaveFileOfType(const std::string& proposedPath,
                                                     const std::vector<std::string>& filters) {
  // Qt's own dialog, as for opening; in save mode it asks before a file is overwritten.
  QFileDialog dialog(DialogParent());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList names;
  for (const std::string& filter : filters) names << FromUtf8(filter);
  // A name typed bare gets the extension of the type chosen: "(*.png)" gives "png".
  auto suffix_of = [](const QString& filter) {
    // For "Pictures (*.jpg *.jpeg)" star is 9 and end is 22, so mid takes the 10 characters "jpg
    // *.jpeg" and section keeps "jpg". A filter without "(*.", such as "All (*)", gives an empty
    // suffix.
    const qsizetype star = filter.indexOf(QStringLiteral("(*."));
    if (star < 0) return QString();
    const qsizetype end = filter.indexOf(QLatin1Char(')'), star);
    return filter.mid(star + 3, end < 0 ? -1 : end - star - 3).section(QLatin1Char(' '), 0, 0);
  };
  if (!names.isEmpty()) {
    dialog.setNameFilters(names);
    // The type the proposed name has, when it has one of them.
    const QString proposed = FromUtf8(proposedPath);
    // The first type stands unless the proposed name ends in another's suffix, in any case of
    // letters: "scan.PNG" picks the "(*.png)" type. Only the first suffix of each filter is
    // compared, and the last match wins.
    QString chosen = names.first();
    for (const QString& name : names) {
      if (proposed.endsWith(QLatin1Char('.') + suffix_of(name), Qt::CaseInsensitive)) chosen = name;
    }
    dialog.selectNameFilter(chosen);
    // Set by hand for the type chosen at the start; the connection below takes over when the user
    // picks another.
    dialog.setDefaultSuffix(suffix_of(chosen));
  }
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffix_of](const QString& filter) {
                     dialog.setDefaultSuffix(suffix_of(filter));
                   });
  if (!proposedPath.empty()) dialog.selectFile(FromUtf8(proposedPath));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return ToUtf8(files.first());
}

void QtDialogs::SetUpPrinter(QPrinter& printer, const std::string& title,
                             const QPageLayout& layout) {
  printer.setDocName(FromUtf8(title));
  QString name = FromUtf8(title);
  // A slash in the title would otherwise be read as a directory in the path built below.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  // Drops the last extension: "a.b.txt" becomes "a.b". The name stays whole when nothing precedes
  // the dot, as in ".txt", or when a space follows it, as in "part.2 final".
  const QRegularExpression extension(QStringLiteral("^(.+)\\.\\S+$"));
  const QRegularExpressionMatch match = extension.match(name);
  if (match.hasMatch()) name = match.captured(1);
  if (name.isEmpty()) name = QStringLiteral("tisk");
  // Setting a file name chooses PDF output; the native printer is chosen again where there is
  // one, the name kept for a print to a file.
  printer.setOutputFileName(QDir::current().absoluteFilePath(name + QStringLiteral(".pdf")));
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPageLayout(layout);
}

bool QtDialogs::PrintPreview(const std::string& title, const QPageLayout& layout,
                             const PagePainter& paint) {
  QPrinter printer(QPrinter::HighResolution);
  // Done before the dialog is built, so that the preview starts with this page layout.
  SetUpPrinter(printer, title, layout);
  QPrintPreviewDialog dialog(&printer, DialogParent());
  dialog.setWindowTitle(FromUtf8(title));
  // The preview paints on its own device and the printer on the printer: each asks for the page.
  // What the painting raises must not cross Qt's dispatch: it closes the preview and is raised
  // once the dialog has returned.
  std::exception_ptr failed;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&paint, &failed, &dialog](QPrinter* p) {
                     // After a failure further requests paint nothing, and the first exception is
                     // the one kept.
                     if (failed) return;
                     try {
                       QPainter painter(p);
                       const QRectF page = p->pageRect(QPrinter::DevicePixel);
                       // The painter's origin is already the corner of the printable area, so the
                       // rectangle is moved to (0, 0): one at (100, 100) of 2000 x 3000 is passed
                       // as (0, 0) with the same size. Left as it was, the margins would count
                       // twice.
                       paint(painter, page.translated(-page.topLeft()));
                     } catch (...) {
                       failed = std::current_exception();
                       // Put off to the event loop, so that the preview finishes the call it is in
                       // before the dialog closes.
                       QTimer::singleShot(0, &dialog, &QDialog::reject);
                     }
                   });
  const bool printed = dialog.exec() == QDialog::Accepted;
  // Goes before the result, so a failed painting is raised even if the dialog was accepted.
  if (failed) std::rethrow_exception(failed);
  return printed;
}

void IDialogs::CheckFields(const std::vector<std::string>& labels,
                           const std::vector<std::string>& values) {
  // Fields reads values[i] for every label with no check of its own, so unequal lengths have to be
  // stopped here.
  if (labels.size() != values.size()) {
    throw EInvalidOperation(
        TrFormat("A form of %s fields cannot show %s values",
                 {std::to_string(labels.size()), std::to_string(values.size())}));
  }
}

std::optional<std::vector<std::string>> QtDialogs::EditFields(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<std::string>& values, size_t focus) {
  CheckFields(labels, values);
  // No choices, so every field is a line edit. A focus at or beyond the number of labels matches
  // no field and leaves the cursor to Qt.
  return Fields(title, labels, values, {}, focus);
}

void IDialogs::CheckChoices(const std::vector<std::string>& labels,
                            const std::vector<std::string>& values,
                            const std::vector<std::vector<std::string>>& choices) {
  CheckFields(labels, values);
  // Fewer lists than labels are allowed: with three labels and one list, the second and third
  // fields are line edits. A surplus list would have no field to belong to.
  if (choices.size() > labels.size()) {
    throw EInvalidOperation(
        TrFormat("A form of %s fields cannot show %s lists of choices",
                 {std::to_string(labels.size()), std::to_string(choices.size())}));
  }
}

std::optional<std::vector<std::string>> QtDialogs::ChooseFields(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<std::string>& values,
    const std::vector<std::vector<std::string>>& choices) {
  CheckChoices(labels, values, choices);
  return Fields(title, labels, values, choices, 0);
}

std::optional<std::vector<std::string>> QtDialogs::Fields(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<std::string>& values,
    const std::vector<std::vector<std::string>>& choices, size_t focus) {
  QDialog dialog(DialogParent());
  QWidget* focused = nullptr;
  dialog.setWindowTitle(FromUtf8(title));
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Each field's text as the form closes.
  std::vector<std::function<QString()>> texts_of;
  for (size_t i = 0; i < labels.size(); ++i) {
    const QString value = FromUtf8(values[i]);
    QWidget* field = nullptr;
    if (i < choices.size() && !choices[i].empty()) {
      auto* list = new QComboBox(&dialog);
      for (const std::string& choice : choices[i]) list->addItem(FromUtf8(choice));
      // findText gives -1 for a value that is not among the choices; max turns it into 0, so the
      // first choice is shown, and it is what OK returns.
      list->setCurrentIndex(std::max(0, static_cast<int>(list->findText(value))));
      texts_of.emplace_back([list] { return list->currentText(); });
      field = list;
    } else {
      auto* edit = new QLineEdit(&dialog);
      // A damaged line may be longer than a line edit takes by default; it must come back whole.
      edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(value.size())));
      // Follows setMaxLength, since the limit in force cuts the text as it is set: Qt's default of
      // 32767 would shorten a value of 40000 characters.
      edit->setText(value);
      edit->setCursorPosition(0);
      // About thirty characters show; longer texts scroll.
      const QFontMetrics metrics(edit->font());
      // With an average character of 7 pixels and a height of 15 the minimum is 7 * 30 + 15 = 225
      // pixels.
      edit->setMinimumWidth(metrics.averageCharWidth() * 30 + metrics.height());
      texts_of.emplace_back([edit] { return edit->text(); });
      field = edit;
    }
    if (i == focus) focused = field;
    auto* label = new QLabel(FromUtf8(labels[i]), &dialog);
    label->setTextFormat(Qt::PlainText);
    // An ampersand in the label then marks a shortcut key that moves to this field.
    label->setBuddy(field);
    form->addRow(label, field);
  }
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("Zrušit"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  // The form layout was created without a parent; adding it here gives it to the dialog's layout,
  // which frees it.
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Holds the dialog at the size its contents ask for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The field to mend first takes the cursor, its text selected to be typed over.
  if (focused != nullptr) {
    focused->setFocus();
    // For a drop-down list the cast gives null, and it only takes the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(focused)) edit->selectAll();
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(texts_of.size());
  // The lambdas hold plain pointers to the dialog's widgets, so they must be called before the
  // dialog is destroyed on return. The texts come in the order of the labels, one for each.
  for (const auto& text_of : texts_of) texts.push_back(ToUtf8(text_of()));
  return texts;
}

int QtDialogs::PopupMenu(const std::vector<std::string>& items) {
  if (items.empty()) return -1;
  QMenu menu;
  std::vector<QAction*> actions;
  actions.reserve(items.size());
  for (const std::string& item : items) actions.push_back(menu.addAction(FromUtf8(item)));
  QAction* chosen = menu.exec(QCursor::pos());
  const auto found = std::find(actions.begin(), actions.end(), chosen);
  // exec returns null when the menu is dismissed, which is not in the vector and so gives -1.
  // Searching by action and not by text keeps two items of the same wording apart.
  return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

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
  if (!chosen.isValid()) return std::nullopt;
  return control_helpers::FromQColor(chosen);
}

bool QtDialogs::ConfirmYesNo(const std::string& text) {
  // No parent: the box is centred on the screen, not on the window.
  QMessageBox box(QMessageBox::Question, FromUtf8(TrUtf8("Confirm")), FromUtf8(text),
                  QMessageBox::NoButton, nullptr);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(FromUtf8(TrUtf8("&Yes")), QMessageBox::YesRole);
  QPushButton* no = box.addButton(FromUtf8(TrUtf8("&No")), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Esc and the close box both choose the escape button.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtDialogs::ShowError(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, FromUtf8(caption), FromUtf8(text), QMessageBox::Ok,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

TSaveAnswer QtDialogs::AskSave(const std::string& text) {
  // Centred on the screen like the confirmation box.
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("Potvrzení"), FromUtf8(text),
                  QMessageBox::NoButton, nullptr);
  box.setTextFormat(Qt::PlainText);
  QPushButton* save = box.addButton(QString::fromUtf8("Uložit"), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QString::fromUtf8("Neukládat"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QString::fromUtf8("Zrušit"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return TSaveAnswer::Save;
  if (box.clickedButton() == discard) return TSaveAnswer::Discard;
  return TSaveAnswer::Cancel;
}

std::optional<std::string> QtDialogs::SaveFile(const std::string& proposedPath) {
  // Qt's own dialog, as for opening; in save mode it asks before a file is overwritten.
  QFileDialog dialog(DialogParent());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (!proposedPath.empty()) dialog.selectFile(FromUtf8(proposedPath));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return ToUtf8(files.first());
}

void IDialogs::CheckFields(const std::vector<std::string>& labels,
                           const std::vector<std::string>& values) {
  if (labels.size() != values.size()) {
    throw EInvalidOperation(
        TrFormat("A form of %s fields cannot show %s values",
                 {std::to_string(labels.size()), std::to_string(values.size())}));
  }
}

std::optional<std::vector<std::string>> QtDialogs::EditFields(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<std::string>& values) {
  CheckFields(labels, values);
  QDialog dialog(DialogParent());
  dialog.setWindowTitle(FromUtf8(title));
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  std::vector<QLineEdit*> edits;
  for (size_t i = 0; i < labels.size(); ++i) {
    auto* edit = new QLineEdit(&dialog);
    const QString value = FromUtf8(values[i]);
    // A damaged line may be longer than a line edit takes by default; it must come back whole.
    edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(value.size())));
    edit->setText(value);
    edit->setCursorPosition(0);
    // About thirty characters show; longer texts scroll.
    const QFontMetrics metrics(edit->font());
    edit->setMinimumWidth(metrics.averageCharWidth() * 30 + metrics.height());
    auto* label = new QLabel(FromUtf8(labels[i]), &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(edit);
    form->addRow(label, edit);
    edits.push_back(edit);
  }
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("Zrušit"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(edits.size());
  for (const QLineEdit* edit : edits) texts.push_back(ToUtf8(edit->text()));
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
  return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

// A window of its own beside the main one, not modal: a document of Markdown (the user's guide),
// with the pictures it names beside it, read from a file. Links within the document are followed
// in the window; others open in the desktop's browser.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QTextBrowser;

class TTextWindow {
 public:
  // The window belongs to `owner` (it stays above it and closes with it).
  explicit TTextWindow(QWidget* owner);
  ~TTextWindow();
  TTextWindow(const TTextWindow&) = delete;
  TTextWindow& operator=(const TTextWindow&) = delete;

  // Reads the Markdown file (UTF-8) and shows it, the window raised and given the focus; the
  // pictures are looked up relative to the file's folder. A file that cannot be read raises an
  // Exception naming it, and the window stays as it was.
  void ShowFile(const std::string& title, const std::string& path);

  bool Visible() const;
  std::string Title() const;
  // The document's text as shown, without markup.
  std::string PlainText() const;
  // The pictures the document names, each with whether it was found and read.
  struct TPicture {
    std::string name;
    bool loaded;
  };
  std::vector<TPicture> Pictures() const;
  QWidget* Widget() const;

 private:
  static constexpr int kPictureWidth = 720;
  void FitPictures();
  // Deleted with its owner, should that go first.
  QPointer<QWidget> window_;
  QTextBrowser* browser_;
};

#pragma once

#include <QFont>
#include <QPointer>
#include <map>

#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/geometry.h"
#include "platform/window.h"

class QEventLoop;
class QWidget;

namespace platform {

// The dialog font's average character width and height in pixels: a dialog unit is a quarter
// of the one across and an eighth of the other.
struct DialogBaseUnits {
  int x;
  int y;
};
// The font dialogs are laid out in, at the template's size.
QFont DialogFont(int pointSize);
DialogBaseUnits DialogFontUnits(int pointSize);
// Dialog units to pixels: the position and the size each round to the nearest pixel.
Rect DialogUnitsToPixels(DialogBaseUnits units, int x, int y, int width, int height);

// A dialog built from a template: run modally (RunModal returns the command that ended it,
// or -1 when it cannot be made) or created modeless (hidden until shown; OK and Cancel hide it,
// nothing but Destroy destroys it). Enter presses the default button; Escape is Cancel; the
// close box sends msg::Close, whose default handling is Cancel.
class Dialog : public Window {
 public:
  explicit Dialog(const DialogTemplate& tmpl);
  ~Dialog() override;

  int RunModal(Window* owner = nullptr);
  bool Create(Window* parent);
  void EndDialog(int result);

  // A control's rectangle in the dialog's client pixels (hidden controls have one too).
  Rect ItemRect(int id) const;
  QWidget* Item(int id) const;
  // Dialog units to client pixels, through the dialog font's average character size.
  Rect DialogUnitsToPixels(int x, int y, int width, int height) const;

  // Makes the next Create of a dialog with a parent fail, for tests of what that leads to.
  static void FailNextCreateForTesting();

 protected:
  // Runs once the window and its controls exist; the base binds the controls.
  virtual bool OnInitDialog();
  virtual void DoDataExchange() {}
  virtual void OnOK();
  virtual void OnCancel();

  void Bind(int id, ScrollBar& member);
  void Bind(int id, Label& member);

  LResult DefaultHandling(MessageId id, WParam w, LParam l) override;

 private:
  bool Build(Window* parent, Window* owner);
  WParam EnterCommand() const override;
  bool ShowsCanvas() const override { return isCanvas_; }

  const DialogTemplate& tmpl_;
  std::map<int, QPointer<QWidget>> items_;
  QEventLoop* loop_ = nullptr;
  int baseX_ = 6;
  int baseY_ = 13;
  // The button that Enter presses when the focus is on no other push button (0: none).
  int defaultCommand_ = 0;
  // A borderless dialog with no controls: its canvas is all it shows.
  bool isCanvas_ = false;
};

}  // namespace platform

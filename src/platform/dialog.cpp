#include "platform/dialog.h"

#include <array>
#include <memory>

#include <QApplication>
#include <QBasicTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QTimerEvent>
#include <QWindow>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/host_widget.h"
#include "platform/icon.h"
#include "platform/scroll_bar_widget.h"
#include "platform/system_menu.h"

namespace platform {

namespace {
bool failNextCreate = false;

bool OwnsShownWindow(const QWidget& w) {
  for (const QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isWindow() && child->isVisible()) return true;
  return false;
}

// A static text as dialogs draw it: lines one font height apart, with none of the font's extra
// line gap, wrapped at word boundaries, clipped to its rectangle. Like a dialog's static control
// it fills its own background, so an update repaints the text alone and not the dialog beneath
// it, and it keeps the layouts of its last two texts: the panel's count read-out changes at
// every frame, swinging between two values.
class StaticText : public QLabel {
 public:
  StaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    p.setPen(palette().color(foregroundRole()));
    Layout(text()).draw(&p, QPointF(0, 0));
  }

  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange) laid_ = {};
    QLabel::changeEvent(e);
  }

 private:
  struct Laid {
    QString text;
    int width = -1;
    Qt::Alignment alignment;
    bool wrap = false;
    std::unique_ptr<QTextLayout> layout;
  };

  QTextLayout& Layout(const QString& text) {
    const Qt::Alignment align = alignment() & Qt::AlignHorizontal_Mask;
    for (Laid& l : laid_) {
      if (l.layout && l.text == text && l.width == width() && l.alignment == align &&
          l.wrap == wordWrap()) {
        return *l.layout;
      }
    }
    std::swap(laid_[0], laid_[1]);
    Laid& l = laid_[0];
    l = Laid{text, width(), align, wordWrap(), std::make_unique<QTextLayout>(text, font())};
    QTextOption option(align);
    option.setWrapMode(l.wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    l.layout->setTextOption(option);
    l.layout->setCacheEnabled(true);
    l.layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = l.layout->createLine(); line.isValid(); line = l.layout->createLine()) {
      line.setLineWidth(width());
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    l.layout->endLayout();
    return *l.layout;
  }

  std::array<Laid, 2> laid_;
};

// Works round Qt's own window frame on Wayland (the "bradient" decoration that Qt draws where the
// compositor draws none), whose maximise button maximises whatever the window's flags and size
// limits say: so in Qt 6.4 and still in Qt's current sources. The compositor holds a maximised
// window to exactly the size it gives, which a window of fixed size cannot take: Qt 6.4 keeps the
// window within its limits (QTBUG-120035, changed in Qt 6.7), and weston ends the connection of
// a client whose maximised buffer is another size (libweston's xdg-shell, "does not match the
// configured maximized state"). Asked to maximise, such a window lets go of its size until it has
// shown itself maximised, then asks to be restored, and takes its size back once it is. (Asked
// before the maximised frame is on the screen, the compositor would take the restore for no
// change.) On Wayland only; can go once Qt's frame offers no maximise to a window of fixed size.
class RefuseMaximise : public QObject {
 public:
  explicit RefuseMaximise(QWidget* host) : QObject(host), host_(host) {
    host->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show && !watching_ && host_->windowHandle()) {
      watching_ = true;
      // Told at the request, before the compositor answers it.
      connect(host_->windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState s) {
        if (s == Qt::WindowMaximized && phase_ == Phase::Fixed) {
          fixed_ = host_->maximumSize();
          host_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
          phase_ = Phase::Asked;
        }
      });
    }
    if (e->type() == QEvent::Paint && phase_ == Phase::Given && host_->size() != fixed_) {
      // Once this paint at the new size has gone out.
      phase_ = Phase::Restoring;
      retry_.start(0, this);
    }
    // Only the compositor's own word counts, not the echo of a request.
    if (e->type() == QEvent::WindowStateChange && e->spontaneous()) {
      if (host_->isMaximized() && phase_ == Phase::Asked) {
        phase_ = Phase::Given;
      } else if (!host_->isMaximized() && phase_ == Phase::Restoring) {
        host_->setMaximumSize(fixed_);
        phase_ = Phase::Fixed;
      }
    }
    return false;
  }

  void timerEvent(QTimerEvent*) override {
    // Asked again until the compositor answers, in case it took a request for no change.
    if (phase_ != Phase::Restoring || ++tries_ > kTries) {
      retry_.stop();
      tries_ = 0;
      return;
    }
    host_->windowHandle()->setWindowStates(host_->windowState() & ~Qt::WindowMaximized);
    retry_.start(100, this);
  }

 private:
  enum class Phase { Fixed, Asked, Given, Restoring };
  static constexpr int kTries = 20;
  QBasicTimer retry_;
  int tries_ = 0;
  QWidget* host_;
  QSize fixed_;
  Phase phase_ = Phase::Fixed;
  bool watching_ = false;
};

// A push button that draws its focus as dialogs do, a dotted rectangle inside its frame, so that
// the focus tells apart from the default frame, which the style draws much alike. As in dialogs,
// the focus shows once the keyboard has moved it in the window; till then a click or the window's
// activation leaves the buttons looking as they did.
class DialogButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
      window()->setProperty(kFocusShown, true);
    QPushButton::focusInEvent(e);
  }

  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
    if (!hasFocus() || !window()->property(kFocusShown).toBool()) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
  }

 private:
  static constexpr int kFocusInset = 3;
  static constexpr const char* kFocusShown = "kolmira-focus-shown";
};

// As in dialogs: the focused push button is the one Enter presses and wears the default frame;
// with the focus on no push button, the template's default button wears it again.
void DefaultFollowsFocus(QWidget* host, QPushButton* templateDefault) {
  QObject::connect(
      qApp, &QApplication::focusChanged, host,
      [host, fallback = QPointer<QPushButton>(templateDefault)](QWidget*, QWidget* now) {
        auto* focused = qobject_cast<QPushButton*>(now);
        QPushButton* target = focused && host->isAncestorOf(focused) ? focused : fallback.data();
        for (QPushButton* b : host->findChildren<QPushButton*>()) b->setDefault(b == target);
      });
}

}  // namespace

QFont DialogFont(int pointSize) {
  // Carlito's average character width and height at 8 points and 96 dpi are those of the
  // dialog font the templates were laid out in (6 x 13 pixels), and its words fit the
  // templates' narrow captions; the desktop's font stands in where Carlito is missing.
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("Carlito"), QApplication::font().family()});
  if (pointSize > 0) font.setPointSize(pointSize);
  return font;
}

DialogBaseUnits DialogFontUnits(int pointSize) {
  const QFontMetrics fm(DialogFont(pointSize));
  const int sample =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return DialogBaseUnits{(sample / 26 + 1) / 2, fm.height()};
}

void Dialog::FailNextCreateForTesting() { failNextCreate = true; }

Dialog::Dialog(const DialogTemplate& tmpl) : tmpl_(tmpl) {}

Dialog::~Dialog() {
  if (loop_) loop_->exit(-1);
}

Rect DialogUnitsToPixels(DialogBaseUnits units, int x, int y, int width, int height) {
  auto px = [](int v, int base, int div) { return (v * base + div / 2) / div; };
  const int l = px(x, units.x, 4);
  const int t = px(y, units.y, 8);
  return Rect{l, t, l + px(width, units.x, 4), t + px(height, units.y, 8)};
}

Rect Dialog::DialogUnitsToPixels(int x, int y, int width, int height) const {
  return platform::DialogUnitsToPixels(DialogBaseUnits{baseX_, baseY_}, x, y, width, height);
}

bool Dialog::Build(Window* parent, Window* owner) {
  if (Exists()) return false;
  detail::InstallAccessibility();
  Qt::WindowFlags flags = Qt::Window;
  if (tmpl_.frame == DialogFrame::BorderlessPopup) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
            Qt::MSWindowsFixedSizeDialogHint;
  }
  Window* anchor = parent ? parent : owner;
  QWidget* parentWidget = anchor ? anchor->NativeWidget() : nullptr;
  auto* host = new detail::HostWidget(*this, parentWidget, flags);
  AttachHost(host, parent);
  host->setWindowTitle(
      QString::fromUtf8(tmpl_.caption.data(), static_cast<qsizetype>(tmpl_.caption.size())));
  defaultCommand_ = 0;
  isCanvas_ = tmpl_.frame == DialogFrame::BorderlessPopup && tmpl_.controls.empty();
  if (isCanvas_) {
    // The canvas covers every pixel itself.
    host->setAttribute(Qt::WA_OpaquePaintEvent);
    host->setAttribute(Qt::WA_NoSystemBackground);
    if (OnWayland() || QGuiApplication::platformName() == QLatin1String("xcb"))
      host->SetNativeCanvas(true);
  }

  // Dialog units follow the dialog font's average character width and its height, as dialog
  // layouts expect.
  host->setFont(DialogFont(tmpl_.fontPointSize));
  const DialogBaseUnits units = DialogFontUnits(tmpl_.fontPointSize);
  baseX_ = units.x;
  baseY_ = units.y;

  for (const ControlTemplate& c : tmpl_.controls) {
    const Rect r = DialogUnitsToPixels(c.x, c.y, c.width, c.height);
    const QString text = QString::fromUtf8(c.text.data(), static_cast<qsizetype>(c.text.size()));
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::PushButton:
      case ControlKind::DefPushButton: {
        auto* b = new DialogButton(text, host);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        const int id = c.id;
        QObject::connect(b, &QPushButton::clicked, host,
                         [this, id] { Send(msg::Command, static_cast<WParam>(id), 0); });
        if (c.kind == ControlKind::DefPushButton) {
          b->setDefault(true);
          defaultCommand_ = c.id;
          DefaultFollowsFocus(host, b);
        }
        w = b;
        break;
      }
      case ControlKind::VScrollBar: {
        auto* s = new detail::ScrollBarWidget(c.id, *host);
        s->setFocusPolicy(Qt::NoFocus);
        s->setContextMenuPolicy(Qt::NoContextMenu);
        w = s;
        break;
      }
      case ControlKind::Label:
      case ControlKind::RightLabel: {
        auto* l = new StaticText(text, host);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(c.kind == ControlKind::Label);
        l->setAlignment((c.kind == ControlKind::RightLabel ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignTop);
        detail::PaceNameChanges(l);
        w = l;
        break;
      }
      case ControlKind::GroupBox: {
        w = new QWidget(host);
        break;
      }
      case ControlKind::Icon: {
        auto* l = new QLabel(host);
        if (Application* app = Application::Instance(); app && app->MainWindow()) {
          const QIcon icon = app->MainWindow()->NativeWidget()
                                 ? app->MainWindow()->NativeWidget()->windowIcon()
                                 : QIcon();
          l->setPixmap(icon.pixmap(Icon::StandardSize()));
        } else if (anchor && anchor->NativeWidget()) {
          l->setPixmap(anchor->NativeWidget()->windowIcon().pixmap(Icon::StandardSize()));
        }
        w = l;
        break;
      }
    }
    w->setGeometry(r.left, r.top, r.Width(), r.Height());
    w->setVisible(c.visible);
    if (c.id != kNoId) {
      w->setObjectName(QString::number(c.id));
      items_[c.id] = w;
    }
  }

  const Rect size = DialogUnitsToPixels(tmpl_.x, tmpl_.y, tmpl_.width, tmpl_.height);
  if (tmpl_.frame == DialogFrame::Captioned) {
    host->setFixedSize(size.Width(), size.Height());  // no sizing frame for the user
    if (OnWayland()) new RefuseMaximise(host);
  } else {
    HoldSize(size.Width(), size.Height());  // let go while the program maximises it
  }
  host->move(size.left, size.top);
  if (tmpl_.systemMenu && tmpl_.frame == DialogFrame::BorderlessPopup) {
    EnableSystemMenu();
  }
  return true;
}

bool Dialog::OnInitDialog() {
  DoDataExchange();
  return true;
}

int Dialog::RunModal(Window* owner) {
  if (!Build(nullptr, owner)) return -1;
  if (owner && owner->NativeWidget()) {
    NativeWidget()->setWindowModality(Qt::WindowModal);
    // A dialog with an owner places itself from the owner's client area, not the screen's.
    const QPoint origin = owner->NativeWidget()->mapToGlobal(QPoint(0, 0));
    NativeWidget()->move(NativeWidget()->pos() + origin);
  }
  OnInitDialog();
  if (!Exists()) return -1;
  Show(Show::Normal);
  // It takes the keyboard, unless that would put it over its own panel: where the window
  // manager would, the window that appeared last keeps the keyboard.
  if (!ActivationRaisesOverOwnedWindows() || !OwnsShownWindow(*NativeWidget()))
    NativeWidget()->activateWindow();
  QEventLoop loop;
  loop_ = &loop;
  const int code = loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  Destroy();
  return code;
}

bool Dialog::Create(Window* parent) {
  if (failNextCreate && parent) {
    failNextCreate = false;
    return false;
  }
  if (!Build(parent, nullptr)) return false;
  OnInitDialog();
  if (tmpl_.visible && Exists()) Show(Show::Normal);
  return Exists();
}

void Dialog::EndDialog(int result) {
  if (loop_) {
    loop_->exit(result);
  } else {
    Show(Show::Hide);
  }
}

WParam Dialog::EnterCommand() const {
  return defaultCommand_ ? static_cast<WParam>(defaultCommand_) : cmd::Ok;
}

void Dialog::OnOK() { EndDialog(cmd::Ok); }
void Dialog::OnCancel() { EndDialog(cmd::Cancel); }

LResult Dialog::DefaultHandling(MessageId id, WParam w, LParam l) {
  if (id == msg::Command) {
    if (w == cmd::Ok) {
      OnOK();
      return 0;
    }
    if (w == cmd::Cancel) {
      OnCancel();
      return 0;
    }
    return 0;
  }
  if (id == msg::Close) {
    Send(msg::Command, cmd::Cancel, 0);
    return 0;
  }
  return Window::DefaultHandling(id, w, l);
}

QWidget* Dialog::Item(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.data();
}

Rect Dialog::ItemRect(int id) const {
  QWidget* w = Item(id);
  if (!w) return {};
  const QRect g = w->geometry();
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void Dialog::Bind(int id, ScrollBar& member) {
  member.Attach(dynamic_cast<detail::ScrollBarWidget*>(Item(id)));
}

void Dialog::Bind(int id, Label& member) { member.Attach(qobject_cast<QLabel*>(Item(id))); }

}  // namespace platform

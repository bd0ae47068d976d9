#pragma once

// A render target and factory that draw nothing and log every call, in order, so tests can
// check what a frame asks of its target.

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/render_target.h"

namespace kolmira::test {

enum class CallKind { Begin, Clear, SetTransform, GetSize, CreateBrush, Fill, Line, End };

inline const char* NameOf(CallKind kind) {
  switch (kind) {
    case CallKind::Begin:
      return "Begin";
    case CallKind::Clear:
      return "Clear";
    case CallKind::SetTransform:
      return "SetTransform";
    case CallKind::GetSize:
      return "GetSize";
    case CallKind::CreateBrush:
      return "CreateBrush";
    case CallKind::Fill:
      return "Fill";
    case CallKind::Line:
      return "Line";
    case CallKind::End:
      return "End";
  }
  return "?";
}

// gtest prints kinds by name in failure messages.
inline void PrintTo(CallKind kind, std::ostream* os) { *os << NameOf(kind); }

// One call. Only the fields of its kind are meaningful:
//   Clear: colour.  CreateBrush: colour.  Fill: rect and colour (the brush's).
//   Line: from, to, width and colour (the brush's).  GetSize: size (what it returned).
struct Call {
  CallKind kind;
  platform::ColorF colour{};
  platform::RectF rect{};
  platform::PointF from{};
  platform::PointF to{};
  float width = 0.0f;
  platform::SizeF size{};
};

inline void PrintTo(const Call& call, std::ostream* os) { *os << NameOf(call.kind); }

using CallLog = std::vector<Call>;

inline std::vector<CallKind> KindsOf(const CallLog& log) {
  std::vector<CallKind> kinds;
  kinds.reserve(log.size());
  for (const Call& call : log) kinds.push_back(call.kind);
  return kinds;
}

// The calls of one kind, in order.
inline CallLog CallsOf(const CallLog& log, CallKind kind) {
  CallLog out;
  for (const Call& call : log) {
    if (call.kind == kind) out.push_back(call);
  }
  return out;
}

class RecordingTarget : public platform::RenderTarget {
 public:
  // `size` is what GetSize reports, in canvas units. Targets of one factory share its log.
  explicit RecordingTarget(platform::SizeF size,
                           std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
      : size_(size), log_(std::move(log)) {}

  void BeginDraw() override { Add({.kind = CallKind::Begin}); }
  void Clear(platform::ColorF colour) override { Add({.kind = CallKind::Clear, .colour = colour}); }
  void SetTransformIdentity() override { Add({.kind = CallKind::SetTransform}); }
  platform::SizeF GetSize() const override {
    log_->push_back({.kind = CallKind::GetSize, .size = size_});
    return size_;
  }
  platform::SolidBrush CreateSolidColorBrush(platform::ColorF colour) override {
    Add({.kind = CallKind::CreateBrush, .colour = colour});
    return platform::SolidBrush{colour};
  }
  void FillRectangle(const platform::RectF& rect, const platform::SolidBrush& brush) override {
    Add({.kind = CallKind::Fill, .colour = brush.colour, .rect = rect});
  }
  void DrawLine(platform::PointF from, platform::PointF to, const platform::SolidBrush& brush,
                float strokeWidth) override {
    Add({.kind = CallKind::Line,
         .colour = brush.colour,
         .from = from,
         .to = to,
         .width = strokeWidth});
  }
  void EndDraw() override { Add({.kind = CallKind::End}); }

  const CallLog& log() const { return *log_; }

 private:
  void Add(const Call& call) { log_->push_back(call); }

  platform::SizeF size_;
  std::shared_ptr<CallLog> log_;
};

class RecordingFactory : public platform::RenderFactory {
 public:
  struct Request {
    platform::Window* window;
    int pixelWidth;
    int pixelHeight;
  };

  std::unique_ptr<platform::RenderTarget> CreateWindowTarget(platform::Window& window,
                                                             int pixelWidth,
                                                             int pixelHeight) override {
    requests.push_back({&window, pixelWidth, pixelHeight});
    if (onTarget) onTarget(window);
    if (fail) return nullptr;
    ++targetsMade;
    const platform::SizeF size = hasCanvasSize_ ? canvasSize_
                                                : platform::SizeF{static_cast<float>(pixelWidth),
                                                                  static_cast<float>(pixelHeight)};
    return std::make_unique<RecordingTarget>(size, log);
  }

  // Targets report the requested pixel size as their canvas size, unless told otherwise.
  void SetCanvasSize(platform::SizeF size) {
    canvasSize_ = size;
    hasCanvasSize_ = true;
  }

  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  std::vector<Request> requests;  // every request, also those that failed
  int targetsMade = 0;
  bool fail = false;  // hand out nullptr, as when no target can be made
  std::function<void(platform::Window&)> onTarget;  // runs inside each frame, as it starts

 private:
  platform::SizeF canvasSize_{};
  bool hasCanvasSize_ = false;
};

}  // namespace kolmira::test

#pragma once

namespace pf::ui {

// A link of the responder chain: events a responder does not handle go to the next one (a view's
// superview, the window, later its controller). Touch and motion handlers join when input does.
class Responder {
public:
    virtual ~Responder() = default;
    virtual Responder* nextResponder() const { return nullptr; }
};

}  // namespace pf::ui

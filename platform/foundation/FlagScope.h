#pragma once

namespace pf {

// Raises a flag for as long as it lives and then puts back what the flag was, so that code can
// tell it runs inside a pass (a re-entered pass, a delivery, a move of its own).
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = before_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool before_;
};

}  // namespace pf

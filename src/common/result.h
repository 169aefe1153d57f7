#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tolvane {

// The failure of a command body: the one text that reaches the page unchanged.
struct CommandError {
    std::string message;
};

// A command's refusal with one of its fixed texts.
inline CommandError refusal(std::string_view message) { return CommandError{std::string(message)}; }

// A failure text of an internal step ("create data dir: ...").
struct Failure {
    std::string message;
};

// A value or an error, in the spirit of std::expected (not available in C++20).
template <class T, class E = Failure>
class [[nodiscard]] Result {
  public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : data_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    E& error() & { return std::get<1>(data_); }
    const E& error() const& { return std::get<1>(data_); }
    E&& error() && { return std::get<1>(std::move(data_)); }

  private:
    std::variant<T, E> data_;
};

// Unit result: success carries nothing.
struct Unit {};

template <class E = Failure>
using Status = Result<Unit, E>;

inline Status<> ok_status() { return Unit{}; }

}  // namespace tolvane

// The one way a library call says that it failed, and why: a value, or a failure carrying the
// Spanish sentence for the clerk and a kind for the callers that must tell failures apart. No
// caller compares a message's wording; a caller that must branch does so on the kind.
#pragma once

#include <QString>
#include <utility>

namespace reference
{

// What kind of failure it was, for the callers that act differently on it. Most callers only
// show the message; a new kind is added when a caller must branch on it.
enum class FailureKind {
    None,         // no failure
    Other,        // anything no caller tells apart
    Io,           // the system could not read or write a file (permission, disk full, I/O error)
    NotFound,     // the file or the row is not there
    TooLarge,     // the input is over the size the program reads
    NotAWorkbook, // bytes that are not a readable workbook
    Encrypted,    // a workbook closed with a password the program does not have
    Busy,         // another program or copy holds what must be written; trying later may work
    Newer,        // written by a newer version of the program
    Stopped,      // the caller's own step said no (a package number taken meanwhile)
};

struct Failure {
    FailureKind kind = FailureKind::None;
    QString message;     // a Spanish sentence (or sentences) for the clerk
    int systemError = 0; // errno of a system call that failed; 0 otherwise

    explicit operator bool() const { return kind != FailureKind::None; }
};

inline Failure failure(FailureKind kind, QString message, int systemError = 0)
{
    return Failure{kind, std::move(message), systemError};
}

// A value, or why it could not be had. `value` holds its default when the call failed.
template <class T = void> struct [[nodiscard]] Result {
    T value{};
    Failure failed;

    Result() = default;
    Result(T v) : value(std::move(v)) {}        // NOLINT(google-explicit-constructor): a value is a result
    Result(Failure f) : failed(std::move(f)) {} // NOLINT(google-explicit-constructor): so is a failure

    bool ok() const { return !failed; }
    FailureKind kind() const { return failed.kind; }
    const QString& message() const { return failed.message; }
};

template <> struct [[nodiscard]] Result<void> {
    Failure failed;

    Result() = default;
    Result(Failure f) : failed(std::move(f)) {} // NOLINT(google-explicit-constructor): a failure is a result

    bool ok() const { return !failed; }
    FailureKind kind() const { return failed.kind; }
    const QString& message() const { return failed.message; }
};

} // namespace reference

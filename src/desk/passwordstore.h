// Where the password of the office's server is kept: the system's keychain in the program, a
// store in memory in the tests. Never a file.
#pragma once

#include "reference/result.h"

#include <QString>
#include <optional>

namespace desk
{

class PasswordStore
{
  public:
    PasswordStore() = default;
    virtual ~PasswordStore() = default;
    PasswordStore(const PasswordStore&) = delete;
    PasswordStore& operator=(const PasswordStore&) = delete;

    // The password kept under `key`, nothing when none is; a failure when no keychain answers
    // (then the password is asked for).
    virtual reference::Result<std::optional<QString>> read(const QString& key) = 0;
    // Keeps `password` under `key`; an empty password removes what was kept.
    virtual reference::Result<> write(const QString& key, const QString& password) = 0;
};

} // namespace desk

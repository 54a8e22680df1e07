// The keychain of the tests: passwords kept in memory, or no keychain at all.
#pragma once

#include "desk/passwordstore.h"

#include <QHash>

// Keeps passwords in a hash that a test can fill or inspect directly, and answers both reading and
// writing with the same failure while `available` is false.
class MemoryPasswords : public desk::PasswordStore
{
  public:
    QHash<QString, QString> kept;
    bool available = true; // false: no keychain service answers

    reference::Result<std::optional<QString>> read(const QString& key) override
    {
        if (!available)
            return unavailable();
        // A key with nothing kept is a success without a value, which callers can tell from a
        // keychain that fails.
        if (!kept.contains(key))
            return std::optional<QString>();
        return std::optional<QString>(kept.value(key));
    }
    reference::Result<> write(const QString& key, const QString& password) override
    {
        if (!available)
            return unavailable();
        // An empty password deletes the key, so a later read finds no value rather than an empty
        // text.
        if (password.isEmpty())
            kept.remove(key);
        else
            kept.insert(key, password);
        return {};
    }

  private:
    static reference::Failure unavailable()
    {
        return reference::failure(reference::FailureKind::Io,
                                  QStringLiteral("El llavero del sistema no responde (no hay servicio)."));
    }
};

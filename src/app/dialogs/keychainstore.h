// The password of the office's server kept in the system's keychain (the Secret Service, KWallet),
// never in a file: where no keychain runs, reading fails and the program asks for the password.
#pragma once

#include "desk/passwordstore.h"

class KeychainStore : public desk::PasswordStore
{
  public:
    static inline const QString kService = QStringLiteral("ostrevia-quendar");

    reference::Result<std::optional<QString>> read(const QString& key) override;
    reference::Result<> write(const QString& key, const QString& password) override;
};

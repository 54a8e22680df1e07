// The per-block RC4 keys of an encrypted workbook stream, derived from a password and a salt.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdint>

namespace workbook::crypto
{

class Rc4BlockKeys
{
  public:
    // Office 97/2000 RC4: MD5 of the UTF-16LE password, stretched with the 16-byte salt.
    static Rc4BlockKeys standard(const QString& password, const QByteArray& salt);
    // RC4 CryptoAPI: SHA-1 of the salt and the UTF-16LE password; `keyBits` 0 means 40.
    static Rc4BlockKeys cryptoApi(const QString& password, const QByteArray& salt, int keyBits);

    // The RC4 key of the 1024-byte block `block` of the stream.
    QByteArray blockKey(std::uint32_t block) const;
    // The hash the verifier is checked with: MD5 (16 bytes) or SHA-1 (20 bytes).
    QCryptographicHash::Algorithm algorithm() const { return m_algorithm; }
    // True when the encrypted verifier and the encrypted hash that follows it in the keystream of
    // block 0 match, i.e. when the password is the one the file was encrypted with.
    bool verifies(const QByteArray& encryptedVerifier, const QByteArray& encryptedHash) const;

  private:
    Rc4BlockKeys(QCryptographicHash::Algorithm algorithm, QByteArray base, int keyBytes);

    QCryptographicHash::Algorithm m_algorithm;
    QByteArray m_base;
    int m_keyBytes;
};

} // namespace workbook::crypto

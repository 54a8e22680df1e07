// The per-block RC4 keys of an encrypted workbook stream, derived from a password and a salt.
#include "workbook/crypto/rc4keys.h"

#include "workbook/crypto/rc4.h"

#include <utility>

namespace workbook::crypto
{

namespace
{

// Hashes a password and a salt into a base once, then hashes that base with a block number to get
// the RC4 key of each block. The two factories differ in the hash, the base and the key length,
// and the later steps are shared. A password is tested by decrypting the stored verifier and its
// hash with the key of block 0.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Low byte first: U+20AC becomes AC, then 20.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray littleEndian32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

constexpr int kTruncatedHash = 5; // 40 bits

} // namespace

Rc4BlockKeys::Rc4BlockKeys(QCryptographicHash::Algorithm algorithm, QByteArray base, int keyBytes)
    : m_algorithm(algorithm), m_base(std::move(base)), m_keyBytes(keyBytes)
{
}

Rc4BlockKeys Rc4BlockKeys::standard(const QString& password, const QByteArray& salt)
{
    const QByteArray h0 = QCryptographicHash::hash(utf16le(password), QCryptographicHash::Md5);
    const QByteArray unit = h0.left(kTruncatedHash) + salt;
    // With a 16-byte salt the unit is 5 + 16 = 21 bytes, so 336 bytes are hashed.
    const QByteArray h1 = QCryptographicHash::hash(unit.repeated(16), QCryptographicHash::Md5);
    return Rc4BlockKeys(QCryptographicHash::Md5, h1.left(kTruncatedHash), 16);
}

Rc4BlockKeys Rc4BlockKeys::cryptoApi(const QString& password, const QByteArray& salt, int keyBits)
{
    const QByteArray h0 = QCryptographicHash::hash(salt + utf16le(password), QCryptographicHash::Sha1);
    const int bits = keyBits == 0 ? 40 : keyBits;
    return Rc4BlockKeys(QCryptographicHash::Sha1, h0, bits / 8);
}

QByteArray Rc4BlockKeys::blockKey(std::uint32_t block) const
{
    // A standard key hashes 5 + 4 = 9 bytes and keeps all 16 of the MD5; a 128-bit CryptoAPI key
    // keeps 16 of the 20 SHA-1 bytes.
    QByteArray key = QCryptographicHash::hash(m_base + littleEndian32(block), m_algorithm).left(m_keyBytes);
    if (m_algorithm == QCryptographicHash::Sha1 && m_keyBytes == kTruncatedHash)
        key.append(QByteArray(11, '\0')); // a 40-bit CryptoAPI key is used as 128 bits, zero-padded
    return key;
}

bool Rc4BlockKeys::verifies(const QByteArray& encryptedVerifier, const QByteArray& encryptedHash) const
{
    Rc4 cipher(blockKey(0));
    QByteArray verifier = encryptedVerifier;
    QByteArray hash = encryptedHash;
    cipher.apply(verifier);
    // Must follow the verifier on the same cipher: the hash was encrypted with the keystream bytes
    // that come next.
    cipher.apply(hash);
    const QByteArray expected = QCryptographicHash::hash(verifier, m_algorithm);
    return hash.left(expected.size()) == expected;
}

} // namespace workbook::crypto

// Decrypting a workbook stream whose globals carry FILEPASS (RC4 and RC4 CryptoAPI).
#pragma once

#include <QByteArray>
#include <QString>

namespace workbook::crypto
{

// The password Excel encrypts with when a workbook has protection but no password to open.
inline constexpr char kDefaultPassword[] = "VelvetSweatshop";

// When the globals of `stream` hold FILEPASS, decrypts every record after it in place with
// `password` and returns true; returns false for a stream that is not encrypted. Raises
// EncryptedWorkbookError ("The workbook is encrypted with a password") when the password does not
// open the stream or when the encryption is XOR obfuscation or unknown.
bool decryptWorkbookStream(QByteArray& stream, const QString& password);

} // namespace workbook::crypto

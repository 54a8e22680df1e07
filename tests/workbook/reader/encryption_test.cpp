// RC4 and its key derivation against known vectors; encrypted workbooks decrypted with the default
// password; encryption the reader must refuse.
#include "xlsbuilder.h"

#include "workbook/crypto/rc4.h"
#include "workbook/crypto/rc4keys.h"
#include "workbook/xlsformat.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace readertest;
using workbook::crypto::Rc4;
using workbook::crypto::Rc4BlockKeys;

namespace
{

// The password Excel applies by itself when a workbook is encrypted without the user choosing one
// to open it, so a reader can try it unasked.
const QString kVelvet = QStringLiteral("VelvetSweatshop");
// Fixed, so that the derived keys can be compared with constants.
const QByteArray kSalt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

enum class Scheme { Standard, CryptoApi40, CryptoApi128 };

// Gives the writing side of these tests its keys. They come from the same Rc4BlockKeys class that
// is under test, so the constants in DerivesTheDocumentedKeys are what ties the derivation to
// outside values.
Rc4BlockKeys keysFor(Scheme scheme, const QString& secret)
{
    switch (scheme) {
    case Scheme::Standard:
        return Rc4BlockKeys::standard(secret, kSalt);
    case Scheme::CryptoApi40:
        // Key size 0 stands for 40 bits, while filePass() writes 40 in its header for this scheme;
        // the reader has to arrive at the same key from that.
        return Rc4BlockKeys::cryptoApi(secret, kSalt, 0);
    default:
        return Rc4BlockKeys::cryptoApi(secret, kSalt, 128);
    }
}

// The verifier and its hash, encrypted in one go with the key of block 0.
QByteArray encryptedVerifier(const Rc4BlockKeys& keys)
{
    const QByteArray verifier = QByteArray::fromHex("f00dfeedcafe0123456789abcdef1122");
    QByteArray both = verifier + QCryptographicHash::hash(verifier, keys.algorithm());
    // One RC4 object covers both parts, so the hash is encrypted with the keystream that follows
    // the verifier's 16 bytes. Starting again for the hash would make the password check fail.
    Rc4(keys.blockKey(0)).apply(both);
    return both;
}

// Builds the record from which the reader learns the scheme and checks the password. The standard
// form is three version words, then salt, verifier and hash of 16 bytes each. The CryptoAPI form
// adds a header that describes the algorithms and has explicit sizes.
QByteArray filePass(Scheme scheme, const QString& secret)
{
    const QByteArray verifier = encryptedVerifier(keysFor(scheme, secret));
    if (scheme == Scheme::Standard)
        return record(RecordId::FilePass, u16(1) + u16(1) + u16(1) + kSalt + verifier);
    QByteArray csp;
    for (const QChar c : QStringLiteral("Microsoft Base Cryptographic Provider v1.0"))
        csp += u16(c.unicode());
    // Eight 32-bit fields, then the provider name in UTF-16 with a closing zero: 32 + 84 + 2 = 118
    // bytes.
    const QByteArray header = u32(0x04) + u32(0) + u32(0x6801) + u32(0x8004) +
                              u32(scheme == Scheme::CryptoApi40 ? 40 : 128) + u32(1) + u32(0) + u32(0) + csp +
                              u16(0);
    // The header's size is measured, so the name may change freely. The verifier is split after 16
    // bytes, and the hash after it must be 20 bytes long to agree with the size written before it.
    return record(RecordId::FilePass, u16(1) + u16(4) + u16(2) + u32(0x04) +
                                          u32(static_cast<std::uint32_t>(header.size())) + header + u32(16) +
                                          kSalt + verifier.left(16) + u32(20) + verifier.mid(16));
}

// Encrypts every record after FILEPASS the way Excel does: a mask of the encrypted bytes, then one
// fresh RC4 keystream per 1024-byte block of the stream.
QByteArray encryptStream(QByteArray stream, const Rc4BlockKeys& keys)
{
    // Records whose bodies stay readable after FILEPASS. The 4-byte record headers are never
    // marked either, so the stream can be walked before it is decrypted.
    const std::vector<std::uint16_t> inClear = {0x0809, 0x002F, 0x00E1, 0x0194, 0x0195, 0x0196, 0x0138};
    std::vector<bool> encrypted(static_cast<std::size_t>(stream.size()));
    bool afterFilePass = false;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        // Id and length are read as one little-endian 32-bit value: the bytes 85 00 0C 00 give
        // 0x000C0085, id 0x0085 and length 12.
        const auto id = static_cast<std::uint16_t>(get32(stream, at) & 0xFFFF);
        const auto length = static_cast<qsizetype>(get32(stream, at) >> 16);
        qsizetype clear = std::find(inClear.begin(), inClear.end(), id) != inClear.end() ? length : 0;
        // In a BOUNDSHEET record only the sheet's stream offset, the first 4 bytes, stays in
        // clear; the rest is encrypted.
        if (id == 0x0085)
            clear = 4;
        for (qsizetype i = clear; afterFilePass && i < length; ++i)
            encrypted[static_cast<std::size_t>(at + 4 + i)] = true;
        // Set after the marking loop, so that encryption begins with the record behind FILEPASS.
        afterFilePass = afterFilePass || id == 0x002F;
        at += 4 + length;
    }
    for (qsizetype block = 0; block * 1024 < stream.size(); ++block) {
        QByteArray keystream(1024, '\0');
        // RC4 applied to zeros leaves the bare keystream.
        Rc4(keys.blockKey(static_cast<std::uint32_t>(block))).apply(keystream);
        for (qsizetype i = 0; i < 1024 && block * 1024 + i < stream.size(); ++i)
            if (encrypted[static_cast<std::size_t>(block * 1024 + i)])
                stream[block * 1024 + i] = static_cast<char>(stream[block * 1024 + i] ^ keystream[i]);
    }
    return stream;
}

// Two sheets of 120 text cells each, so the stream spans several 1024-byte blocks.
std::vector<Sheet> sheetsWithText()
{
    // The first sheet stores its text in LABEL records and the second through the shared strings,
    // so both paths are read from encrypted data. The second sheet's cells alone take 120 * 14 =
    // 1680 bytes, more than one block.
    std::vector<Sheet> sheets{{"Hoja1", protect(true) + password(0xE491)}, {"Oculta", {}, 0, 1}};
    for (std::uint16_t row = 0; row < 120; ++row) {
        sheets[0].records +=
            record(RecordId::Label, cell(row, 1) + compressedString(QStringLiteral("Fila %1").arg(row)));
        sheets[1].records += record(RecordId::LabelSst, cell(row, 0) + u32(row % 3));
    }
    return sheets;
}

QByteArray encryptedWorkbook(Scheme scheme, const QString& secret)
{
    // FILEPASS comes first in these globals because encryptStream() leaves whatever precedes it in
    // clear. The protection and password records after it are therefore encrypted.
    const QByteArray globals = filePass(scheme, secret) + record(RecordId::InterfaceHdr, u16(0x04B0)) +
                               protect(true) + password(0xE491);
    const QByteArray plain = workbookStream(sheetsWithText(), sst({"uno", "dos", "tres"}), globals);
    const QByteArray cipher = encryptStream(plain, keysFor(scheme, secret));
    // Unequal streams show that something was really encrypted; otherwise the tests would pass on
    // plain data. Equal sizes keep the sheet offsets valid.
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(cipher.size(), plain.size());
    return compoundFile(cipher);
}

} // namespace

TEST(Rc4, MatchesPublishedVectors)
{
    const std::vector<std::tuple<QByteArray, QByteArray, QByteArray>> vectors = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& [key, plain, cipher] : vectors) {
        QByteArray data = plain;
        Rc4(key).apply(data);
        EXPECT_EQ(data.toHex(), cipher);
    }
    // skip() moves through the keystream exactly like apply().
    QByteArray tail = QByteArray("Attack at dawn").mid(7);
    // "Attack " is 7 bytes, so after the skip "at dawn" must give the last 7 bytes of the third
    // vector above.
    Rc4 cipher("Secret");
    cipher.skip(7);
    cipher.apply(tail);
    EXPECT_EQ(tail.toHex(), "383552544b9bf5");
}

// Expected keys computed independently with Python's hashlib for password VelvetSweatshop and
// salt 00 01 .. 0f.
TEST(Rc4BlockKeys, DerivesTheDocumentedKeys)
{
    const auto standard = Rc4BlockKeys::standard(kVelvet, kSalt);
    EXPECT_EQ(standard.blockKey(0).toHex(), "e0f0f3ab5b2c55a6fff6d99ae30691fb");
    EXPECT_EQ(standard.blockKey(1).toHex(), "cdb235c584cc3283c74f3970baac0043");
    EXPECT_EQ(standard.blockKey(5).toHex(), "4622b9c7020d24fa13c113a978d02f81");
    // The 40-bit key is cut to 5 bytes and filled up with zeros to 16; its block 1 shares the
    // bytes f5648bfcf2 with the 128-bit key below.
    const auto forty = Rc4BlockKeys::cryptoApi(kVelvet, kSalt, 0);
    EXPECT_EQ(forty.blockKey(0).toHex(), "ac2a7b17240000000000000000000000");
    EXPECT_EQ(forty.blockKey(1).toHex(), "f5648bfcf20000000000000000000000");
    const auto full = Rc4BlockKeys::cryptoApi(kVelvet, kSalt, 128);
    EXPECT_EQ(full.blockKey(1).toHex(), "f5648bfcf2dc15ff7dd417b6af542bcb");
}

TEST(EncryptedWorkbook, DefaultPasswordOpensEveryRc4Form)
{
    for (const Scheme scheme : {Scheme::Standard, Scheme::CryptoApi40, Scheme::CryptoApi128}) {
        SCOPED_TRACE(static_cast<int>(scheme));
        const auto book = workbook::readXls(encryptedWorkbook(scheme, kVelvet)).value;
        ASSERT_EQ(book->sheetCount(), 2);
        EXPECT_EQ(book->WorkSheets(2).name(), QStringLiteral("Oculta")); // names stay readable
        EXPECT_TRUE(book->ProtectStructure());
        // The verifier is stored behind FILEPASS, so the right value shows that the globals were
        // decrypted too.
        EXPECT_EQ(book->passwordVerifier(), 0xE491);
        EXPECT_TRUE(book->WorkSheets(1).ProtectContents());
        for (int row = 1; row <= 120; ++row) {
            ASSERT_EQ(book->WorkSheets(1).text(row, 2), QStringLiteral("Fila %1").arg(row - 1));
            ASSERT_EQ(book->WorkSheets(2).text(row, 1), QStringList({"uno", "dos", "tres"})[(row - 1) % 3]);
        }
    }
}

// A wrong password and an unsupported method must give the same kind and the same message. The XOR
// case differs in its first word, 0 where RC4 has 1; the last case announces RC4 but with version
// 4.4, not the 1.1 or 4.2 written by filePass().
TEST(EncryptedWorkbook, RefusedWhenTheDefaultPasswordCannotOpenIt)
{
    const QString message = QStringLiteral("The workbook is encrypted with a password");
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"password to open, standard", encryptedWorkbook(Scheme::Standard, QStringLiteral("secreto"))},
        {"password to open, CryptoAPI", encryptedWorkbook(Scheme::CryptoApi128, QStringLiteral("secreto"))},
        {"XOR obfuscation",
         compoundFile(workbookStream({{"Hoja1", {}}}, {},
                                     record(RecordId::FilePass, u16(0) + u16(0x1234) + u16(0x5678))))},
        {"unknown RC4 version",
         compoundFile(
             workbookStream({{"Hoja1", {}}}, {},
                            record(RecordId::FilePass, u16(1) + u16(4) + u16(4) + QByteArray(60, '\0'))))},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        const auto read = workbook::readXls(file);
        EXPECT_EQ(read.kind(), reference::FailureKind::Encrypted);
        EXPECT_EQ(read.message(), message);
    }
}

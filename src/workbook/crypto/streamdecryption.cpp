// Decrypting a workbook stream whose globals carry FILEPASS (RC4 and RC4 CryptoAPI).
#include "workbook/crypto/streamdecryption.h"

#include "workbook/biff/recordreader.h"
#include "workbook/crypto/rc4.h"
#include "workbook/crypto/rc4keys.h"
#include "workbook/spreadsheet.h"

#include <algorithm>
#include <optional>

namespace workbook::crypto
{

using biff::RecordBody;
using biff::RecordId;

namespace
{

constexpr std::size_t kBlockSize = 1024;
constexpr std::uint16_t kRc4 = 1;
constexpr std::uint32_t kAlgRc4 = 0x6801;
constexpr std::uint32_t kAlgSha1 = 0x8004;

[[noreturn]] void encrypted()
{
    throw WorkbookError(QStringLiteral("The workbook is encrypted with a password"));
}

// Office 97/2000 RC4: version 1.1, salt, encrypted verifier, encrypted MD5 of the verifier.
Rc4BlockKeys standardKeys(const RecordBody& filePass, const QString& password)
{
    filePass.require(54);
    const auto* p = reinterpret_cast<const char*>(filePass.data());
    const Rc4BlockKeys keys = Rc4BlockKeys::standard(password, QByteArray(p + 6, 16));
    if (!keys.verifies(QByteArray(p + 22, 16), QByteArray(p + 38, 16)))
        encrypted();
    return keys;
}

// RC4 CryptoAPI: flags, header size, EncryptionHeader, then the verifier with its SHA-1.
Rc4BlockKeys cryptoApiKeys(const RecordBody& filePass, const QString& password)
{
    constexpr std::size_t header = 14;
    const std::uint32_t headerSize = filePass.u32(10);
    if (headerSize < 32 || headerSize > filePass.size())
        encrypted();
    const std::uint32_t algorithm = filePass.u32(header + 8);
    const std::uint32_t hashAlgorithm = filePass.u32(header + 12);
    const std::uint32_t keyBits = filePass.u32(header + 16);
    if ((algorithm != kAlgRc4 && algorithm != 0) || (hashAlgorithm != kAlgSha1 && hashAlgorithm != 0) ||
        (keyBits != 0 && (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)))
        encrypted();
    const std::size_t verifier = header + headerSize;
    filePass.require(verifier + 4 + 16 + 16 + 4 + 20);
    if (filePass.u32(verifier) != 16 || filePass.u32(verifier + 36) != 20)
        encrypted();
    const auto* p = reinterpret_cast<const char*>(filePass.data()) + verifier;
    const Rc4BlockKeys keys =
        Rc4BlockKeys::cryptoApi(password, QByteArray(p + 4, 16), static_cast<int>(keyBits));
    if (!keys.verifies(QByteArray(p + 20, 16), QByteArray(p + 40, 20)))
        encrypted();
    return keys;
}

Rc4BlockKeys keysFor(const RecordBody& filePass, const QString& password)
{
    if (filePass.u16(0) != kRc4) // 0 is XOR obfuscation
        encrypted();
    const std::uint16_t major = filePass.u16(2);
    const std::uint16_t minor = filePass.u16(4);
    if (major == 1 && minor == 1)
        return standardKeys(filePass, password);
    if (major >= 2 && major <= 4 && minor == 2)
        return cryptoApiKeys(filePass, password);
    encrypted();
}

// The keystream of the whole stream: restarts with a fresh key at every 1024-byte block.
class StreamKeystream
{
  public:
    explicit StreamKeystream(Rc4BlockKeys keys) : m_keys(std::move(keys)) {}

    // XORs the keystream of stream offsets [offset, offset + length) onto `data`.
    void apply(std::uint8_t* data, std::size_t offset, std::size_t length)
    {
        while (length > 0) {
            const auto block = static_cast<std::uint32_t>(offset / kBlockSize);
            const std::size_t inBlock = offset % kBlockSize;
            if (!m_cipher || block != m_block || inBlock < m_blockPosition) {
                m_cipher.emplace(m_keys.blockKey(block));
                m_block = block;
                m_blockPosition = 0;
            }
            m_cipher->skip(inBlock - m_blockPosition);
            const std::size_t step = std::min(length, kBlockSize - inBlock);
            m_cipher->apply(data, step);
            m_blockPosition = inBlock + step;
            data += step;
            offset += step;
            length -= step;
        }
    }

  private:
    Rc4BlockKeys m_keys;
    std::optional<Rc4> m_cipher;
    std::uint32_t m_block = 0;
    std::size_t m_blockPosition = 0;
};

// Bytes at the start of a record's data that stay in clear.
std::size_t clearPrefix(std::uint16_t id, std::size_t length)
{
    switch (static_cast<RecordId>(id)) {
    case RecordId::Bof:
    case RecordId::FilePass:
    case RecordId::InterfaceHdr:
    case RecordId::UsrExcl:
    case RecordId::FileLock:
    case RecordId::RrdInfo:
    case RecordId::RrdHead:
        return length;
    case RecordId::BoundSheet:
        return std::min<std::size_t>(4, length); // the sheet's stream offset
    default:
        return 0;
    }
}

// Record headers are never encrypted but still consume keystream, as do the clear bytes.
void decryptRecords(QByteArray& stream, std::size_t from, StreamKeystream& keystream)
{
    auto* data = reinterpret_cast<std::uint8_t*>(stream.data());
    const auto size = static_cast<std::size_t>(stream.size());
    std::size_t position = from;
    while (size - position >= 4) {
        const auto id = static_cast<std::uint16_t>(data[position] | (data[position + 1] << 8));
        const std::size_t start = position + 4;
        const auto declared = static_cast<std::size_t>(data[position + 2] | (data[position + 3] << 8));
        const std::size_t length = std::min(declared, size - start);
        const std::size_t clear = clearPrefix(id, length);
        keystream.apply(data + start + clear, start + clear, length - clear);
        position = start + length;
    }
}

} // namespace

bool decryptWorkbookStream(QByteArray& stream, const QString& password)
{
    biff::RecordReader reader(stream);
    while (!reader.atEnd()) {
        const RecordBody record = reader.next();
        if (biff::isRecord(record, RecordId::Eof))
            return false;
        if (biff::isRecord(record, RecordId::FilePass)) {
            StreamKeystream keystream(keysFor(record, password));
            decryptRecords(stream, reader.position(), keystream);
            return true;
        }
    }
    return false;
}

} // namespace workbook::crypto

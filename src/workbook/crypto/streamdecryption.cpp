// Decrypting a workbook stream whose globals carry FILEPASS (RC4 and RC4 CryptoAPI).
#include "workbook/crypto/streamdecryption.h"

#include "workbook/biff/recordreader.h"
#include "workbook/crypto/rc4.h"
#include "workbook/crypto/rc4keys.h"
#include "workbook/workbookerror.h"

#include <algorithm>
#include <optional>
#include <span>

namespace workbook::crypto
{

using biff::RecordBody;
using biff::RecordId;
using workbook::ByteSpan;

namespace
{

constexpr std::size_t kBlockSize = 1024;
constexpr std::uint16_t kRc4 = 1;
constexpr std::uint32_t kAlgRc4 = 0x6801;
constexpr std::uint32_t kAlgSha1 = 0x8004;

[[noreturn]] void encrypted()
{
    throw EncryptedWorkbookError();
}

// Office 97/2000 RC4: version 1.1, salt, encrypted verifier, encrypted MD5 of the verifier.
Rc4BlockKeys standardKeys(const RecordBody& filePass, const QString& password)
{
    filePass.require(54);
    const ByteSpan& p = filePass.bytes();
    Rc4BlockKeys keys = Rc4BlockKeys::standard(password, p.sub(6, 16).toByteArray());
    if (!keys.verifies(p.sub(22, 16).toByteArray(), p.sub(38, 16).toByteArray()))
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
    const ByteSpan p = filePass.bytes().from(verifier);
    Rc4BlockKeys keys =
        Rc4BlockKeys::cryptoApi(password, p.sub(4, 16).toByteArray(), static_cast<int>(keyBits));
    if (!keys.verifies(p.sub(20, 16).toByteArray(), p.sub(40, 20).toByteArray()))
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

    // XORs the keystream of the stream offsets from `offset` on onto `bytes`.
    void apply(std::span<std::uint8_t> bytes, std::size_t offset)
    {
        while (!bytes.empty()) {
            const auto block = static_cast<std::uint32_t>(offset / kBlockSize);
            const std::size_t inBlock = offset % kBlockSize;
            if (!m_cipher || block != m_block || inBlock < m_blockPosition) {
                m_cipher.emplace(m_keys.blockKey(block));
                m_block = block;
                m_blockPosition = 0;
            }
            m_cipher->skip(inBlock - m_blockPosition);
            const std::size_t step = std::min(bytes.size(), kBlockSize - inBlock);
            m_cipher->apply(bytes.data(), step);
            m_blockPosition = inBlock + step;
            bytes = bytes.subspan(step);
            offset += step;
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
    const std::span<std::uint8_t> data(reinterpret_cast<std::uint8_t*>(stream.data()),
                                       static_cast<std::size_t>(stream.size()));
    const ByteSpan headers(data.data(), data.size());
    std::size_t position = from;
    while (headers.holds(position, 4)) {
        const std::uint16_t id = headers.u16(position);
        const std::size_t start = position + 4;
        // The last record may be cut short by the end of the stream: only what is there is decrypted.
        const std::size_t length = headers.from(start).atMost(headers.u16(position + 2)).size();
        const std::size_t clear = clearPrefix(id, length);
        keystream.apply(data.subspan(start + clear, length - clear), start + clear);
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

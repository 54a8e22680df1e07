// The RC4 stream cipher, as legacy Office encryption uses it.
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

namespace workbook::crypto
{

// Debian's OpenSSL 3 keeps RC4 only in its legacy provider, so the few lines live here.
class Rc4
{
  public:
    explicit Rc4(const QByteArray& key);

    // XORs the next `length` keystream bytes onto `data` (encrypting and decrypting alike).
    void apply(std::uint8_t* data, std::size_t length);
    void apply(QByteArray& data);
    // Discards the next `length` keystream bytes.
    void skip(std::size_t length);

  private:
    std::uint8_t nextByte();

    std::array<std::uint8_t, 256> m_state{};
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};

} // namespace workbook::crypto

// The RC4 stream cipher, as legacy Office encryption uses it.
#include "workbook/crypto/rc4.h"

#include <utility>

namespace workbook::crypto
{

// Mixes the key into a 256-byte permutation, then draws keystream from it byte by byte. Applying
// and skipping both advance the same state, so the order of calls decides which keystream byte
// meets which data byte.
Rc4::Rc4(const QByteArray& key)
{
    for (std::size_t i = 0; i < m_state.size(); ++i)
        m_state[i] = static_cast<std::uint8_t>(i);
    // The loop below takes a remainder by key.size(), which must not be zero.
    if (key.isEmpty())
        return;
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < m_state.size(); ++i) {
        j = static_cast<std::uint8_t>(j + m_state[i] +
                                      static_cast<std::uint8_t>(key[static_cast<qsizetype>(i) % key.size()]));
        std::swap(m_state[i], m_state[j]);
    }
}

std::uint8_t Rc4::nextByte()
{
    // Eight bits wide, so it wraps from 255 to 0 and stays inside the table.
    ++m_i;
    m_j = static_cast<std::uint8_t>(m_j + m_state[m_i]);
    std::swap(m_state[m_i], m_state[m_j]);
    return m_state[static_cast<std::uint8_t>(m_state[m_i] + m_state[m_j])];
}

void Rc4::apply(std::uint8_t* data, std::size_t length)
{
    for (std::size_t k = 0; k < length; ++k)
        data[k] ^= nextByte();
}

void Rc4::apply(QByteArray& data)
{
    apply(reinterpret_cast<std::uint8_t*>(data.data()), static_cast<std::size_t>(data.size()));
}

void Rc4::skip(std::size_t length)
{
    for (std::size_t k = 0; k < length; ++k)
        nextByte();
}

} // namespace workbook::crypto

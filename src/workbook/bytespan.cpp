// A read-only window on bytes held elsewhere, every read checked against the window's end.
#include "workbook/bytespan.h"

#include "workbook/workbookerror.h"

namespace workbook
{

// Raises the error for a failed bounds check, and gives the shortened window and the two ways of
// copying a window into a Qt byte array.
void ByteSpan::outside(std::size_t offset, std::size_t length) const
{
    throw WorkbookError(QStringLiteral("A read of %1 bytes at offset %2 runs past the end of a block of %3 "
                                       "bytes: the file is damaged")
                            .arg(length)
                            .arg(offset)
                            .arg(m_size));
}

ByteSpan ByteSpan::atMost(std::size_t length) const
{
    // Clamps instead of raising: 512 asked of a 100-byte window gives those 100 bytes.
    return ByteSpan(m_data, length < m_size ? length : m_size);
}

QByteArray ByteSpan::toByteArray() const
{
    // This constructor copies, so the result may outlive the window's bytes.
    return QByteArray(reinterpret_cast<const char*>(m_data), static_cast<qsizetype>(m_size));
}

void ByteSpan::appendTo(QByteArray& out) const
{
    out.append(reinterpret_cast<const char*>(m_data), static_cast<qsizetype>(m_size));
}

} // namespace workbook
